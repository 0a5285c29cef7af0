/*
 * Runs the file open and save, font, colour and print dialogs modally. Each public function first
 * calls scripted. When a dialog driver is active, the dialog is recorded with the texts it would
 * show, and the results come from the script's steps instead of from a window. When no driver is
 * active, a toolkit dialog runs and its choices are copied back into the caller's struct. The
 * handled flag separates a cancelled scripted run from having no driver, so a cancelled script
 * never opens a real dialog.
 */
#include "platform/common_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/qt_text.h"
#include "platform/window.h"

namespace marlith {

namespace {

// The parent is the top-level window that holds the TWindow's widget; when there is no window or
// no widget, the dialog has no parent.
QWidget* parentWidget(TWindow* w) { return w && w->Widget() ? w->Widget()->window() : nullptr; }

// "Desc|*.a;*.b|Other|*.c" -> Qt name filters "Desc (*.a *.b)".
QStringList qtFilters(const std::string& filter) {
    QStringList parts = ToQt(filter).split('|');
    QStringList out;
    // Entries are taken two at a time, so a trailing description without a pattern is dropped; for
    // example, "Plots|*.a;*.b|Odd" gives only "Plots (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        out << parts[i] + " (" + pattern + ")";
    }
    return out;
}

std::string withDefaultExt(std::string name, const std::string& ext) {
    if (ext.empty() || name.empty()) return name;
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    // A dot counts only when it lies after the last slash; for example, "dir.x/plot" becomes
    // "dir.x/plot.ext" and "plot.old" is left unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += "." + ext;
    return name;
}

// Runs a common dialog under the driver: records it and returns the script (null: cancelled).
TDialogScript* scripted(const std::string& name, const std::map<int, std::string>& shownTexts, bool& handled) {
    TDialogDriver* driver = TDialogDriver::Active();
    handled = driver != nullptr;
    if (!driver) return nullptr;
    TShownDialog shown;
    shown.name = name;
    shown.texts = shownTexts;
    TDialogScript* s = driver->Take(name);
    shown.scripted = s != nullptr;
    // A dialog the driver has no script for is recorded as cancelled.
    shown.result = s ? s->button : IDCANCEL;
    driver->Record(shown);
    return s && s->button == IDOK ? s : nullptr;
}

std::string scriptText(const TDialogScript& s, int id, const std::string& fallback) {
    std::string v = fallback;
    // The last Text step for the id wins, because later steps overwrite earlier ones.
    for (const auto& step : s.steps)
        if (step.kind == TDialogScript::Step::Text && step.id == id) v = step.text;
    return v;
}

int scriptInt(const TDialogScript& s, int id, int fallback) {
    std::string v = scriptText(s, id, "");
    // A Text step comes before any Check step; text is read with atoi, so "12px" gives 12 and
    // non-numeric text gives 0.
    if (v.empty()) {
        for (const auto& step : s.steps)
            if (step.kind == TDialogScript::Step::Check && step.id == id) return step.value;
        return fallback;
    }
    return std::atoi(v.c_str());
}

bool runFileDialog(TWindow* parent, TOpenSaveData& data, bool save) {
    bool handled = false;
    if (TDialogScript* s = scripted(save ? "FILESAVE" : "FILEOPEN", {{kFileNameField, data.fileName}, {kFileFilterField, data.filter}},
                                    handled)) {
        std::string name = withDefaultExt(scriptText(*s, kFileNameField, data.fileName), data.defaultExt);
        // An empty scripted name counts as cancelled and leaves data unchanged.
        if (name.empty()) return false;
        data.fileName = name;
        return true;
    }
    if (handled) return false;
    QFileDialog dlg(parentWidget(parent), ToQt(data.title));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // When mustExist is false, an open dialog accepts a name that does not exist yet.
    dlg.setFileMode(save ? QFileDialog::AnyFile : (data.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !data.overwritePrompt);
    QStringList filters = qtFilters(data.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex is 1-based; an index outside the filters keeps the toolkit's first filter.
        int idx = data.filterIndex - 1;
        if (idx >= 0 && idx < filters.size()) dlg.selectNameFilter(filters[idx]);
    }
    if (!data.defaultExt.empty()) dlg.setDefaultSuffix(ToQt(data.defaultExt));
    QFileInfo proposed(PathToQt(data.fileName));
    // initialDir comes first; otherwise the proposed name's folder is used only when the name
    // holds a slash and the folder exists, so a bare name keeps the toolkit's default folder.
    if (!data.initialDir.empty()) dlg.setDirectory(PathToQt(data.initialDir));
    else if (!data.fileName.empty() && proposed.dir().exists() && data.fileName.find('/') != std::string::npos)
        dlg.setDirectory(proposed.dir());
    if (!data.fileName.empty()) dlg.selectFile(proposed.fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    data.fileName = PathFromQt(dlg.selectedFiles().first());
    // The result is 0 when the chosen filter is not in the list, as happens when no filters were
    // given; the second filter gives 2.
    data.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

bool RunFileOpenDialog(TWindow* parent, TOpenSaveData& data) { return runFileDialog(parent, data, false); }
bool RunFileSaveDialog(TWindow* parent, TOpenSaveData& data) { return runFileDialog(parent, data, true); }

bool RunFontDialog(TWindow* parent, TFontChoice& font, const std::string& caption) {
    bool handled = false;
    std::map<int, std::string> shown = {{kFontFaceField, font.face},
                                        {kFontHeightField, std::to_string(font.height)},
                                        {kFontWeightField, std::to_string(font.weight)},
                                        {kFontItalicField, font.italic ? "1" : "0"},
                                        {0, caption}};
    if (TDialogScript* s = scripted("FONT", shown, handled)) {
        font.face = scriptText(*s, kFontFaceField, font.face);
        font.height = scriptInt(*s, kFontHeightField, font.height);
        font.weight = scriptInt(*s, kFontWeightField, font.weight);
        font.italic = scriptInt(*s, kFontItalicField, font.italic) != 0;
        return true;
    }
    if (handled) return false;
    QFont initial(ToQt(font.face));
    initial.setPixelSize(std::max(1, font.height));
    // The weight is clamped into 100..900, the range of QFont weights, and the height is at least
    // 1 pixel.
    initial.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikeOut);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parentWidget(parent), ToQt(caption), QFontDialog::DontUseNativeDialog);
    if (!ok) return false;
    font.face = FromQt(chosen.family());
    // When the font has a point size instead of a pixel size, it is converted at 96 pixels per 72
    // points and rounded; for example, 10 points gives 13.83, stored as 13.
    font.height = chosen.pixelSize() > 0 ? chosen.pixelSize() : int(chosen.pointSizeF() * 96 / 72 + 0.5);
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return true;
}

bool RunColorDialog(TWindow* parent, TColor& color) {
    bool handled = false;
    if (TDialogScript* s = scripted("COLOR", {{kColorField, std::to_string(color.value)}}, handled)) {
        // The script gives the colour as the decimal form of TColor's value, the same form in
        // which it is shown.
        color = TColor(std::uint32_t(std::stoul(scriptText(*s, kColorField, std::to_string(color.value)))));
        return true;
    }
    if (handled) return false;
    QColor c = QColorDialog::getColor(QColor(color.Red(), color.Green(), color.Blue()), parentWidget(parent), QString(),
                                      QColorDialog::DontUseNativeDialog);
    // An invalid colour is what the toolkit returns on cancel.
    if (!c.isValid()) return false;
    color = TColor(c.red(), c.green(), c.blue());
    return true;
}

bool RunPrintDialog(TWindow* parent, TPrintChoice& choice) {
    bool handled = false;
    if (TDialogScript* s = scripted("PRINT", {{kCopiesField, std::to_string(choice.copies)}}, handled)) {
        // The copy count is at least 1, and toFile follows whether the file-name field gave a
        // name.
        choice.copies = std::max(1, scriptInt(*s, kCopiesField, choice.copies));
        choice.outputFile = scriptText(*s, kFileNameField, choice.outputFile);
        choice.toFile = !choice.outputFile.empty();
        return true;
    }
    if (handled) return false;
    QPrinter printer;
    printer.setCopyCount(choice.copies);
    // Only landscape is set, so portrait stays the printer's default.
    if (choice.landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if (!choice.outputFile.empty()) printer.setOutputFileName(PathToQt(choice.outputFile));
    QPrintDialog dlg(&printer, parentWidget(parent));
    if (dlg.exec() != QDialog::Accepted) return false;
    choice.copies = printer.copyCount();
    // The output name is empty when printing to a device, which makes toFile false.
    choice.outputFile = PathFromQt(printer.outputFileName());
    choice.toFile = !choice.outputFile.empty();
    choice.printerName = FromQt(printer.printerName());
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return true;
}

}  // namespace marlith
