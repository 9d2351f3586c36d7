#pragma once
#include <QString>
#include <span>

#include "platform/Picture.h"

// The project's fixed artwork: one accessor per picture file of the resource folder. An accessor
// loads its file at its first use and keeps the picture for the rest of the run, giving every caller
// that same picture (a caller that adds a mask to it adds it for all). A load that gives no picture
// keeps nothing and is tried again at the next call. Main thread only.
#define PEL_PROJECT_PICTURES(X)                          \
    X(RightShadow, "RightShadow.jpg")                    \
    X(LowerShadow, "LowerShadow.jpg")                    \
    X(CornerShadow, "CornerShadow.jpg")                  \
    X(TheShadowRight, "TheShadowRight.jpg")              \
    X(TheShadowLower, "TheShadowLower.jpg")              \
    X(TheShadowCorner, "TheShadowCorner.jpg")            \
    X(TextBacking, "Text-Backing.png")                   \
    X(PellucarteHPage, "Pellucarte-Holding-Page.png")    \
    X(splashscreen2, "splashscreen.jpg")                 \
    X(Pellucarte_No_Preview, "Pellucarte_No_Preview.jpg") \
    X(Pause_Btn, "Pause_Btn.png")                        \
    X(Play_Btn, "Play_Btn.png")                          \
    X(Next_Btn, "Next_Btn.png")                          \
    X(Prev_Btn, "Prev_Btn.png")                          \
    X(Expand, "Expand.jpg")                              \
    X(Contract, "Contract.jpg")                          \
    X(keyboard1, "keyboard.jpg")                         \
    X(keyboard_Icon, "keyboard_Icon.jpg")                \
    X(LargeSilhouette, "Large-Silhouette.jpg")           \
    X(RemoveBtn, "RemoveBtn.png")                        \
    X(RemoveBtn_Over, "RemoveBtn_Over.png")              \
    X(bold_off_icon, "bold_off_icon.jpg")                \
    X(bold_on_icon, "bold_on_icon.jpg")                  \
    X(italic_off_icon, "italic_off_icon.jpg")            \
    X(italic_on_icon, "italic_on_icon.jpg")              \
    X(underline_off_icon, "underline_off_icon.jpg")      \
    X(underline_on_icon, "underline_on_icon.jpg")        \
    X(left_align_icon, "left_align_icon.jpg")            \
    X(left_align_on_icon, "left_align_on_icon.jpg")      \
    X(center_align_icon, "center_align_icon.jpg")        \
    X(center_align_on_icon, "center_align_on_icon.jpg")  \
    X(right_align_icon, "right_align_icon.jpg")          \
    X(right_align_on_icon, "right_align_on_icon.jpg")    \
    X(step1, "1.png")                                    \
    X(step1a, "1a.png")                                  \
    X(step2, "2.png")                                    \
    X(step2a, "2a.png")                                  \
    X(step3, "3.png")                                    \
    X(step3a, "3a.png")                                  \
    X(step4, "4.png")                                    \
    X(step4a, "4a.png")                                  \
    X(pellucarte_wizard_window, "pellucarte_wizard_window.png")

namespace ProjectPictures {

// Each accessor returns its cache slot: the picture, or a null picture when the file could not be
// loaded (yet).
#define PEL_DECLARE_PICTURE(accessor, file) platform::Picture& accessor();
PEL_PROJECT_PICTURES(PEL_DECLARE_PICTURE)
#undef PEL_DECLARE_PICTURE

struct Entry {
    const char* accessor;
    const char* fileName;
    platform::Picture& (*get)();
};
// Every accessor with its file, in the order above.
std::span<const Entry> all();

// The folder the files are read from: the application's resource folder, unless a test set another.
QString folder();
void setFolderForTest(const QString& folder);   // "" goes back to the resource folder
void forgetAllForTest();                        // empties every slot

}
