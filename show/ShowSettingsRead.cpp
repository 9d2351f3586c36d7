/*
 * Turns one row of the Setup table into a ShowSettings value and keeps its background picture
 * decoded at a scale that suits the screen. readShowSettings runs the select and hands the first
 * row to showSettingsFrom, which calls fitBackground once the JPEG bytes are in place. The set
 * keeps both those bytes and the screen size they were last fitted to, so fitBackground can be
 * called again whenever the screen size may have changed.
 */
#include "show/ShowSettingsRead.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>

#include "platform/Convert.h"
#include "platform/Database.h"
#include "platform/Jpeg.h"
#include "platform/RecordSet.h"

const char* const kShowSettingsSelect =
    "SELECT SettingsName, Shrink, Columns, Rows, FileName, Suffix, Thumbnail, ThumbnailFolder,ThumbnailDovecrane, "
    "Background, BGName, Header, DropShadow, ID, MaxLandscape, Font,Fontsize, LandscapeFill, HoldingImage, "
    "HoldingName, TextAlign, CyanVal, MagentaVal, YellowVal,BoldVal, UnderlineVal, ItalicVal, TextBackingVal, "
    "FeaturePhoto, FontSelectionVal, WizardOn FROM Setup WHERE SettingsName = ?";

namespace {

int number(const platform::RecordSet& r, std::string_view column)
{
    return platform::whole(platform::Val(r.Field(column).StringValue()));
}

bool flag(const platform::RecordSet& r, std::string_view column) { return r.Field(column).BooleanValue(); }

// The request must match the one fitBackground decodes with (stretchedTo alone); otherwise
// comparing two results would not tell whether the picture already held still serves.
int eighthsFor(QSize full, QSize screen)
{
    platform::JpegScaleRequest request;
    request.stretchedTo = screen;
    return platform::jpegScaleEighths(full, platform::jpegNeededSize(full, request));
}

}

void fitBackground(ShowSettings& s, QSize screen)
{
    // Empty bytes mean a set without a background or one dropped after a failed decode.
    if (s.BackgroundJpeg.empty()) return;
    if (!s.Background.isNull() && screen == s.BackgroundFor) return;
    const QByteArrayView bytes(s.BackgroundJpeg.data(), qsizetype(s.BackgroundJpeg.size()));
    if (!s.Background.isNull()) {
        // Another screen: decoded again only when it needs another scale.
        const std::optional<QSize> full = platform::jpegSize(bytes);
        // Same scale for both screens: only the size is noted, so the next call for this screen
        // returns at the check above. When the JPEG's size cannot be read, control falls through
        // to a full decode.
        if (full && eighthsFor(*full, screen) == eighthsFor(*full, s.BackgroundFor)) {
            s.BackgroundFor = screen;
            return;
        }
    }
    platform::JpegDecodeOptions options;
    options.scale.stretchedTo = screen;
    platform::JpegDecoded decoded = platform::decodeJpeg(bytes, options);
    // Only the picture is moved out; decoded.error is still read below.
    s.Background = std::move(decoded.picture);
    s.BackgroundFor = screen;
    if (s.Background.isNull()) {
        // Said once: the bytes are not tried again.
        qWarning("The Background picture of the settings set does not decode (%s); the show goes on without it.",
                 decoded.error.c_str());
        // With the bytes gone, every later call returns at its first line.
        s.BackgroundJpeg.clear();
    }
}

ShowSettings showSettingsFrom(const platform::RecordSet& r, QSize screen)
{
    ShowSettings s;
    // The editor stores 0 to 50. A negative shrink (a damaged row) would enlarge every photo, and the
    // caption tags fitted to it, far past the screen, at the cost of gigabytes.
    s.Shrink = std::max(number(r, "Shrink"), 0);
    s.Columns = number(r, "Columns");
    s.Rows = number(r, "Rows");
    s.FileName = flag(r, "FileName");
    s.Suffix = flag(r, "Suffix");
    s.Thumbnail = flag(r, "Thumbnail");
    s.ThumbnailFolder = flag(r, "ThumbnailFolder");
    s.ThumbnailDovecrane = flag(r, "ThumbnailDovecrane");
    s.BackgroundJpeg = r.Field("Background").StringValue();
    // Must follow the assignment of BackgroundJpeg, and may empty it again when the bytes do not
    // decode.
    fitBackground(s, screen);
    s.Header = number(r, "Header");
    s.DropShadow = flag(r, "DropShadow");
    s.MaxLandscape = flag(r, "MaxLandscape");
    s.TextFont = r.Field("Font").StringValue();
    s.TextSize = number(r, "FontSize");
    s.Landscapefill = flag(r, "Landscapefill");
    s.HoldingImage = r.Field("HoldingImage").StringValue();
    s.TextbackingVal = flag(r, "TextBackingVal");
    s.TextAlign = r.Field("TextAlign").StringValue();
    s.CyanVal = number(r, "CyanVal");
    s.MagentaVal = number(r, "MagentaVal");
    s.YellowVal = number(r, "YellowVal");
    s.BoldVal = flag(r, "BoldVal");
    s.UnderlineVal = flag(r, "UnderlineVal");
    s.ItalicVal = flag(r, "ItalicVal");
    s.FeaturePhoto = flag(r, "FeaturePhoto");
    return s;
}

std::optional<ShowSettings> readShowSettings(platform::Database& db, std::string_view name, QSize screen)
{
    std::optional<platform::RecordSet> records = db.SQLSelect(kShowSettingsSelect, {platform::SqlValue(name)});
    if (!records || records->Eof()) return std::nullopt;
    // The values are taken from the row before the record set is closed.
    ShowSettings settings = showSettingsFrom(*records, screen);
    records->Close();
    return settings;
}
