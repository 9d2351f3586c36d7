#include "platform/DialogOwner.h"

namespace platform {

namespace {
std::function<Window*()>& owner()
{
    static std::function<Window*()> provider;
    return provider;
}
}

void setDialogOwner(std::function<Window*()> provider) { owner() = std::move(provider); }

Window* dialogOwner() { return owner() ? owner()() : nullptr; }

}
