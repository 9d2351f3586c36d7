/*
 * Keeps a pointer to the chosen panel without owning it, so the panel must outlive its use here.
 */
#include "show/ShowOperator.h"

namespace {
ShowOperator* chosen = nullptr;
}

ShowOperator& showOperator() { return chosen ? *chosen : commandWindowOperator(); }

void setShowOperator(ShowOperator* panel) { chosen = panel; }
