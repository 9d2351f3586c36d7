/*
 * Lists the sets of table Setup and lets the operator delete one or go on to the settings editor.
 * Opening the window runs searchdb, which queries the table and refills the list; a committed
 * delete runs it again, so the rows come from the database and are not removed one by one. Each
 * row carries every selected column but shows only the name, and its hidden ID cell is the key for
 * deleting and editing. Edit and add pass their request through the Items globals, set before this
 * window closes and the preferences window is shown.
 */
#include "operator/SettingsDeleteWindow.h"

#include <QColor>

#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/PushButton.h"
#include "platform/RecordSet.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"

namespace {

// The columns of table Setup in the table's own order; the list keeps one cell per column.
constexpr const char* kSelectAllSets =
    "SELECT SettingsName, Shrink, Columns, Rows, FileName, Suffix, Thumbnail, ThumbnailFolder, "
    "ThumbnailDovecrane, Background, BGName, Header, DropShadow, ID, MaxLandscape, Font, Fontsize, "
    "LandscapeFill, HoldingImage, HoldingName, TextAlign, CyanVal, MagentaVal, YellowVal, BoldVal, "
    "UnderlineVal, ItalicVal, TextBackingVal, FeaturePhoto, FontSelectionVal, WizardOn FROM Setup";
// Must equal the number of names selected above. Counted from 0, SettingsName is cell 0 and ID is
// cell 13, the position IdColumn relies on, so a name inserted before ID would shift the key used
// for deletes and edits.
constexpr int kColumns = 31;

const QColor kTintedRow(230, 235, 244);
const QColor kPlainRow(255, 255, 255);

platform::WindowSlot<class SettingsDeleteWindow>& slot()
{
    static platform::WindowSlot<class SettingsDeleteWindow> theSlot;
    return theSlot;
}

// Gives the first column the full width and the other thirty none: "100%,0%,0%" and so on. The
// hidden cells stay readable through Cell().
std::string columnWidths()
{
    std::string widths = "100%";
    for (int c = 1; c < kColumns; ++c) widths += ",0%";
    return widths;
}

// Accepts backspace (8) and delete (127). The empty test comes first because key[0] holds no
// character then.
bool isDeleteKey(const std::string& key)
{
    return !key.empty() && (key[0] == '\x08' || key[0] == '\x7f');
}

}

class SettingsDeleteWindow& SettingsDeleteWindow() { return slot().get(); }
class SettingsDeleteWindow* SettingsDeleteWindowIfOpen() { return slot().existing(); }

SettingsDeleteWindow::SettingsDeleteWindow() : platform::Window(Kind::MovableModal)
{
    setTitle("Manage Slideshow Settings");
    setFixedContentSize(265, 174);
    createControls();
}

void SettingsDeleteWindow::createControls()
{
    SettingsListBox = new platform::ListBox(content(), "SettingsListBox", 12, 0, 241, 122, kColumns);
    SettingsListBox->setHasHeading(true);
    SettingsListBox->setHeading(0, "Settings Name");
    SettingsListBox->setColumnWidths(columnWidths());
    SettingsListBox->setHelpTag("Choose a Preference Setting to Delete");
    // Rows may be dragged to another place; that only changes what the list shows.
    SettingsListBox->setDragDropMode(QAbstractItemView::InternalMove);

    deletecancelbtn = new platform::PushButton(content(), "deletecancelbtn", 173, 134, 80, 20, "Ok");
    deletecancelbtn->setDefault(true);
    AddSettingsBtn = new platform::BevelButton(content(), "AddSettingsBtn", 12, 134, 32, 22, "+");
    AddSettingsBtn->setHelpTag("Add a New Setting");
    DeleteSettingsBtn = new platform::BevelButton(content(), "DeleteSettingsBtn", 48, 134, 32, 22, "-");
    DeleteSettingsBtn->setHelpTag("Delete Selected Setting");
    EditSettingsBtn = new platform::BevelButton(content(), "EditSettingsBtn", 92, 134, 47, 22, "Edit...");
    EditSettingsBtn->setHelpTag("Edit Selected Setting");
    setRowButtonsEnabled(false);
    SettingsListBox->setFocus();

    SettingsListBox->onCellBackground = [](int row, int) -> std::optional<QColor> {
        return row % 2 == 0 ? kTintedRow : kPlainRow;
    };
    SettingsListBox->onCellClick = [this](int, int) {
        // This does not ask whether a row is selected, so confirmAndDelete and editSelected check
        // that themselves.
        setRowButtonsEnabled(true);
        return false;
    };
    SettingsListBox->onChange = [this] { setRowButtonsEnabled(hasSelection()); };
    // Pressing "-" or "Edit..." does not take the focus from the list, since a BevelButton accepts
    // none; if it did, this would disable the button under the operator's press.
    SettingsListBox->onLostFocus = [this] { setRowButtonsEnabled(false); };
    SettingsListBox->onKeyDown = [](const std::string&) { return true; };
    SettingsListBox->onKeyUp = [this](const std::string& key) { SettingsListBox_KeyUp(key); };
    SettingsListBox->onDoubleClick = [this] { SettingsListBox_DoubleClick(); };
    // The deletion belongs to the release, in DeleteSettingsBtn_MouseUp; the press itself only
    // answers true.
    DeleteSettingsBtn->onMouseDown = [](int, int) { return true; };
    DeleteSettingsBtn->onMouseUp = [this](int, int) { DeleteSettingsBtn_MouseUp(); };
    EditSettingsBtn->onMouseDown = [](int, int) { return true; };
    EditSettingsBtn->onMouseUp = [this](int, int) { EditSettingsBtn_MouseUp(); };
    AddSettingsBtn->onAction = [this] { AddSettingsBtn_Action(); };
    deletecancelbtn->onAction = [this] { deletecancelbtn_Action(); };
}

void SettingsDeleteWindow::Event_Open() { searchdb(); }

void SettingsDeleteWindow::Event_Close()
{
    // The operator window is looked up without being assumed open, hence the null check.
    if (class CommandWindow* w = CommandWindowIfOpen()) w->showChosenSets();
}

void SettingsDeleteWindow::searchdb()
{
    std::optional<platform::RecordSet> records;
    // Without an open settings database records stays empty, which ends in the same empty list as
    // a failed select.
    if (PrefsModule::PelSettingsDB) records = PrefsModule::PelSettingsDB->SQLSelect(kSelectAllSets);
    // A failed select shows an empty list; there is nothing more to tell the operator here.
    platform::RecordSet none({}, {});
    PopulateListBox(*SettingsListBox, records ? *records : none);
}

// Uses the record set up: it reads from the current record to the end and then closes it, so the
// caller cannot walk it again. An empty set just clears the list.
void SettingsDeleteWindow::PopulateListBox(platform::ListBox& list, platform::RecordSet& records)
{
    list.DeleteAllRows();
    for (int c = 0; c < records.FieldCount(); ++c) list.setColumnAlignment(c, platform::ListBox::Align::Center);
    while (!records.Eof()) {
        std::vector<std::string> cells;
        // Fields count from 1 and cells from 0, so field 14, the ID, lands in cell 13.
        for (int i = 1; i <= records.FieldCount(); ++i) cells.push_back(records.IdxField(i).StringValue());
        const int row = list.AddRow(cells);
        // The row's own cells are left-aligned; a dropped row lands between rows, never inside one.
        QTreeWidgetItem* item = list.topLevelItem(row);
        for (int c = 0; c < list.ColumnCount(); ++c) item->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        records.MoveNext();
    }
    records.Close();
}

void SettingsDeleteWindow::setRowButtonsEnabled(bool enabled)
{
    DeleteSettingsBtn->setEnabled(enabled);
    EditSettingsBtn->setEnabled(enabled);
}

bool SettingsDeleteWindow::hasSelection() const { return SettingsListBox->ListIndex() >= 0; }

// True means that the operator agreed, not that the set is gone: DeleteSetting reports its own
// failures and returns nothing.
bool SettingsDeleteWindow::confirmAndDelete()
{
    if (!hasSelection()) return false;
    const std::string name = SettingsListBox->Cell(SettingsListBox->ListIndex(), 0);
    const platform::BoxAnswer answer = platform::MessageBox("Are you sure you want to delete " + name + "?",
                                                            platform::BoxButtons::OKCancel, platform::BoxIcon::Caution);
    if (answer != platform::BoxAnswer::OK) return false;
    DeleteSetting();
    return true;
}

// Runs in the order delete, commit, refill. Both failure paths return before searchdb, which is
// why the list keeps its rows then.
void SettingsDeleteWindow::DeleteSetting()
{
    if (!hasSelection() || !PrefsModule::PelSettingsDB) return;
    platform::Database& db = *PrefsModule::PelSettingsDB;
    const std::string id = SettingsListBox->Cell(SettingsListBox->ListIndex(), IdColumn);
    // Matching on the ID and not on the displayed name keeps another set of the same name from
    // going too. The value is bound to the placeholder, so it needs no quoting.
    if (!db.SQLExecute("DELETE FROM Setup WHERE ID = ?", {id})) {
        PrefsModule::DisplayDatabaseError(db, true);
        return;
    }
    // A delete that cannot be stored must not look done: the list would show it gone while the
    // pending change waited for whoever commits next.
    if (!db.Commit()) {
        PrefsModule::DisplayDatabaseError(db, true);
        return;
    }
    searchdb();
}

void SettingsDeleteWindow::SettingsListBox_KeyUp(const std::string& key)
{
    if (isDeleteKey(key)) confirmAndDelete();
}

void SettingsDeleteWindow::DeleteSettingsBtn_MouseUp()
{
    // Turned off only after a confirmed request; a cancelled one leaves the button ready for the
    // row still selected.
    if (confirmAndDelete()) DeleteSettingsBtn->setEnabled(false);
}

void SettingsDeleteWindow::SettingsListBox_DoubleClick() { editSelected(); }
void SettingsDeleteWindow::EditSettingsBtn_MouseUp() { editSelected(); }

// Shared by the double click and the Edit button. The ID is read from the list before Close(), and
// nothing after that call touches this window's controls.
void SettingsDeleteWindow::editSelected()
{
    if (!hasSelection()) return;
    Items::UpdatePrefs = true;
    Items::GetSettingsID = SettingsListBox->Cell(SettingsListBox->ListIndex(), IdColumn);
    Close();
    PrefsWindow().Show();
}

void SettingsDeleteWindow::AddSettingsBtn_Action()
{
    // GetSettingsID keeps whatever an earlier edit put there, so this flag alone marks the request
    // as a new set.
    Items::UpdatePrefs = false;
    Close();
    PrefsWindow().Show();
}

void SettingsDeleteWindow::deletecancelbtn_Action()
{
    Close();
    // Only the Ok button asks for this refill of the operator window's settings list; the edit and
    // add paths close without it.
    CommandWindow().PopulateSettingsList();
}
