/*
 * Hands the photo to the one-photo composer under the Feature caption rule.
 */
#include "show/FeatureScreen.h"

#include "show/OnePhotoScreen.h"

platform::Picture FeatureScreen(const std::string& photoPath, const ScreenSetup& setup)
{
    return composeOnePhotoFile(photoPath, setup, CaptionRule::Feature);
}
