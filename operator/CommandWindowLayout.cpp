/*
 * Holds the operator window's layout as two compile-time tables and the lookups that read them.
 * The first table has one row for each control of show 1's panel and each shared control; a twin
 * in show 2's panel has no row of its own but is show 1's row moved by dx2 and dy2. The second
 * table gives the names from both panels in creation order. A name from it passed to find() yields
 * the row and the show number, which tells whether the offset applies. The tables are linked only
 * by spelling, so a control added or renamed in one needs the same change in the other.
 */
#include "operator/CommandWindowLayout.h"

namespace CommandWindowLayout {

namespace {

// Playbtn has left 307, so Playbtn1 lies at 307 + 389 = 696. The group box uses 388 and the busy
// label and wheel 387, so changing this constant alone does not move the whole panel. GroupBox2
// runs from 11 + 388 = 399 to 767: past the narrow width of 390, inside the wide one of 779. The
// right-anchored rows give their left for the narrow window: ResizeBtn ends at 364 + 25 = 389.
constexpr int P2 = 389;   // show 2's panel lies this much further right

// clang-format off
constexpr Place kPlaces[] = {
    // name               show 2's twin          kind          parent            left top  width height  dx2  dy2  text                              help tag                                picture                  enabled visible anchored
    {"GroupBox1",         "GroupBox2",           Kind::Group,  nullptr,          11,  24,  368, 379,     388, 0,   "",                               "",                                     nullptr,                 true,  true,  false},
    {"PreviewCanvas",     "PreviewCanvas1",      Kind::Canvas, "GroupBox1",      20,  33,  350, 219,     P2,  0,   "",                               "",                                     "Pellucarte_No_Preview", true,  true,  false},
    {"SlideSpeedText",    "SlideSpeedText1",     Kind::Field,  "GroupBox1",      20,  256, 26,  22,      P2,  0,   "3",                              "Change slideshow interval.",           nullptr,                 true,  true,  false},
    {"SlideSpeedArrows",  "SlideSpeedArrows1",   Kind::Arrows, "GroupBox1",      51,  256, 13,  23,      P2,  0,   "",                               "Click to change slideshow interval.",  nullptr,                 false, true,  false},
    {"MonitorPop",        "MonitorPop1",         Kind::Popup,  "GroupBox1",      85,  255, 153, 20,      P2,  0,   "Select a Monitor...",            "",                                     nullptr,                 true,  true,  false},
    {"PrevBtn",           "PrevBtn1",            Kind::Bevel,  "GroupBox1",      262, 256, 33,  19,      P2,  0,   "",                               "Previous Page",                        "Prev_Btn",              false, true,  false},
    {"Playbtn",           "Playbtn1",            Kind::Bevel,  "GroupBox1",      307, 256, 20,  19,      P2,  0,   "",                               "Play/Pause Slideshow",                 "Pause_Btn",             false, true,  false},
    {"NextBtn",           "NextBtn1",            Kind::Bevel,  "GroupBox1",      337, 256, 33,  19,      P2,  0,   "",                               "Next Page",                            "Next_Btn",              false, true,  false},
    {"SlideshowGroup",    "SlideShow1Group",     Kind::Group,  "GroupBox1",      20,  284, 350, 110,     P2,  0,   "",                               "",                                     nullptr,                 true,  true,  false},
    {"StaticText2",       "StaticText3",         Kind::Label,  "SlideshowGroup", 28,  297, 116, 20,      P2,  0,   "SlideShow Folder:",              "",                                     nullptr,                 true,  true,  false},
    {"DirectoryNameText", "DirectoryNameText1",  Kind::Label,  "SlideshowGroup", 144, 297, 134, 20,      P2,  0,   "",                               "",                                     nullptr,                 true,  true,  false},
    {"PushButton1",       "PushButton3",         Kind::Push,   "SlideshowGroup", 282, 297, 80,  20,      P2,  0,   "Select...",                      "Select the source of your slideshow.", nullptr,                 true,  true,  false},
    {"SettingsPop",       "SettingsPop2",        Kind::Popup,  "SlideshowGroup", 28,  329, 210, 20,      P2,  0,   "Select Slideshow Settings...",   "Select a slideshow preset.",           nullptr,                 true,  true,  false},
    {"StartSlideshowBtn", "StartSlideshowBtn1",  Kind::Push,   "SlideshowGroup", 282, 330, 80,  20,      P2,  0,   "Start",                          "Start the slideshow.",                 nullptr,                 false, true,  false},
    {"Portrait1",         "Portrait2",           Kind::Check,  "SlideshowGroup", 28,  362, 197, 20,      P2,  -1,  "Portrait Display",               "",                                     nullptr,                 true,  true,  false},
    {"FileUpdateText",    "FileUpdateText1",     Kind::Label,  nullptr,          146, 4,   99,  18,      387, -2,  "Updating Files",                 "",                                     nullptr,                 true,  false, false},
    {"FileUpdateWheel",   "FileUpdateWheel1",    Kind::Wheel,  nullptr,          250, 5,   16,  16,      387, -2,  "",                               "",                                     nullptr,                 true,  false, false},
    {"ResizeBtn",         nullptr,               Kind::Bevel,  nullptr,          364, 1,   25,  19,      0,   0,   "",                               "",                                     "Expand",                true,  false, true},
    {"HideCommandWindowBtn", nullptr,            Kind::Push,   nullptr,          65,  427, 109, 20,      0,   0,   "Hide Controls",                  "Hide the control window.",             nullptr,                 false, true,  true},
    {"PushButton2",       nullptr,               Kind::Push,   nullptr,          186, 427, 193, 20,      0,   0,   "Create Slideshow Settings...",   "Create a new slideshow preset.",       nullptr,                 true,  true,  true},
    {"UpdateText",        nullptr,               Kind::Label,  nullptr,          108, 446, 212, 20,      0,   0,   "Pellucarte Update is Available!", "",                                    nullptr,                 true,  false, true},
};

// A group comes before the controls inside it: GroupBox1, then SlideshowGroup, then StaticText2.
// Listed after its contents, a group would be made later and lie above them, and its children
// would be made before their parent. Both twins are written out, because show 2's order differs
// from show 1's.
constexpr const char* kOrder[] = {
    "GroupBox1", "PreviewCanvas", "SlideshowGroup", "StaticText2", "PushButton1", "DirectoryNameText",
    "SettingsPop", "StartSlideshowBtn", "Portrait1", "NextBtn", "Playbtn", "PrevBtn", "SlideSpeedText",
    "SlideSpeedArrows", "MonitorPop", "PushButton2", "HideCommandWindowBtn", "ResizeBtn", "GroupBox2",
    "Playbtn1", "PrevBtn1", "NextBtn1", "PreviewCanvas1", "SlideShow1Group", "StaticText3", "PushButton3",
    "DirectoryNameText1", "StartSlideshowBtn1", "SettingsPop2", "Portrait2", "SlideSpeedText1",
    "SlideSpeedArrows1", "MonitorPop1", "FileUpdateWheel", "FileUpdateText", "FileUpdateWheel1",
    "FileUpdateText1", "UpdateText",
};
// clang-format on

}

// The span views the static table without copying it, so it and pointers to its rows stay valid
// for the whole run.
std::span<const Place> places() { return kPlaces; }
// Has 38 names against the table's 21 rows: 17 rows stand for a pair of twins and 4 for a shared
// control.
std::span<const char* const> creationOrder() { return kOrder; }

// Scans the rows from the top, comparing whole names with case. A show 2 name still yields show
// 1's row: find("Playbtn1") returns Playbtn's row and sets show to 2. The caller then has to add
// dx2 and dy2 itself, and to take the twin of the row's parent, here GroupBox2 for GroupBox1.
const Place* find(std::string_view name, int* show)
{
    for (const Place& p : kPlaces) {
        if (name == p.name) {
            // A row without a twin is a shared control and gives 0, as ResizeBtn does; PrevBtn has
            // a twin and gives 1.
            if (show) *show = p.name2 ? 1 : 0;
            return &p;
        }
        // The null test has to come first, since comparing a string_view with a null character
        // pointer is undefined.
        if (p.name2 && name == p.name2) {
            if (show) *show = 2;
            return &p;
        }
    }
    // The show number is left unwritten here, so a caller must check the returned pointer before
    // using it.
    return nullptr;
}

}
