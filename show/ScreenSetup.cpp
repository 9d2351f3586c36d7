/*
 * Gathers the shadow pieces and text backing into one struct; ScreenSetup refers to it by
 * reference, so the result must outlive every setup using it.
 */
#include "show/ScreenSetup.h"

#include "shell/ProjectPictures.h"

ScreenDecorations projectDecorations()
{
    ScreenDecorations d;
    d.RightShadow = ProjectPictures::RightShadow();
    d.LowerShadow = ProjectPictures::LowerShadow();
    d.CornerShadow = ProjectPictures::CornerShadow();
    d.TheShadowRight = ProjectPictures::TheShadowRight();
    d.TheShadowLower = ProjectPictures::TheShadowLower();
    d.TheShadowCorner = ProjectPictures::TheShadowCorner();
    d.TextBacking = ProjectPictures::TextBacking();
    return d;
}
