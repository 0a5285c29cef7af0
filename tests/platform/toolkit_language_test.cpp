// The toolkit's own dialogs (open, save) speak the program's language once the application
// object is made, as every other dialog of the program does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"
#include "platform/common_dialogs.h"

namespace marlith {
namespace {

// The texts of the buttons and labels of the file dialog that `run` opens; it is cancelled.
QStringList FileDialogTexts(const std::function<void()>& run) {
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        poll.stop();
        texts << dialog->windowTitle();
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) texts << b->text();
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
        dialog->close();
    });
    poll.start(10);
    run();
    return texts;
}

TEST(ToolkitLanguage, TheOpenAndSaveDialogsAreInSpanish) {
    TApplication app;  // what the program makes at its start
    const struct {
        bool save;
        QStringList spanish;
        QStringList english;
    } cases[] = {
        {false, {"Abrir", "&Abrir", "Cancelar"}, {"Open", "&Open", "Cancel", "Look in:", "File name:"}},
        {true, {"Guardar como", "&Guardar", "Cancelar"}, {"Save As", "&Save", "Cancel", "Look in:", "File name:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save ? "save" : "open");
        TOpenSaveData data;
        data.filter = "Gr\xE1" "ficos 2D (*.KX2)|*.kx2";
        data.mustExist = false;
        const QStringList texts = FileDialogTexts([&] {
            EXPECT_FALSE(c.save ? RunFileSaveDialog(nullptr, data) : RunFileOpenDialog(nullptr, data));
        });
        ASSERT_FALSE(texts.isEmpty()) << "no dialog came up";
        for (const QString& t : c.spanish) EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(" | ").toStdString();
        for (const QString& t : c.english) EXPECT_FALSE(texts.contains(t)) << t.toStdString();
    }
}

}  // namespace
}  // namespace marlith
