/*
 * Turns a MsgBox-style call into a Qt message box, and the button pressed back into a MsgBox
 * answer. msgBox() settles the title and hands a Message to the replacement service if one is set,
 * otherwise to the built-in one, which breaks the text with messageLines(), reads icon, buttons
 * and default from separate bits of the style, and waits for the user. Both failure replies take
 * the same path, so a replacement service receives them too. The title and the current service are
 * globals kept without a lock.
 */
#include "common/messages.h"

#include "common/captionbreak.h"
#include "common/failures.h"
#include "common/screen.h"

#include "data/connection.h"
#include "common/services.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>

#include <new>
#include <utility>

namespace {

QString g_title = QStringLiteral("Lumisalo");

class BoxService : public MessageService {
public:
    int show(const Message& m) override {
        // Over the screen that shows it, which a compositor needs to place it there.
        QMessageBox box(activeScreen());
        // Qt wraps a text wider than about half the screen anywhere; lines laid out
        // here stay narrower, less the icon's room.
        const QScreen* screen = box.screen();
        // With a screen 1920 wide, half is 960, the cap of 500 applies and the lines get 380; at
        // 800 wide they get 280. Without a screen, 640 also ends at the cap.
        const int half = screen ? screen->availableGeometry().width() / 2 : 640;
        box.setText(messageLines(m.text, box.font(), qMin(half, 500) - 120));
        box.setWindowTitle(m.title);
        // The icon is a value within these bits, not a set of flags: 48 is vbExclamation although
        // it equals 16 + 32, so the masked number is compared whole.
        switch (m.style & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B {
            QMessageBox::StandardButton button;
            int answer;
            const char* caption;
        };
        // The order of each list matters: the default button is picked by its index here, wherever
        // Qt places the buttons in the box.
        QVector<B> buttons;
        switch (m.style & 0x7) {
        case vbOKCancel:
            buttons = {{QMessageBox::Ok, vbOK, "OK"},
                       {QMessageBox::Cancel, vbCancel, "キャンセル"}};
            break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort, "中止(&A)"},
                       {QMessageBox::Retry, vbRetry, "再試行(&R)"},
                       {QMessageBox::Ignore, vbIgnore, "無視(&I)"}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes, "はい(&Y)"},
                       {QMessageBox::No, vbNo, "いいえ(&N)"},
                       {QMessageBox::Cancel, vbCancel, "キャンセル"}};
            break;
        case vbYesNo:
            buttons = {{QMessageBox::Yes, vbYes, "はい(&Y)"},
                       {QMessageBox::No, vbNo, "いいえ(&N)"}};
            break;
        case vbRetryCancel:
            buttons = {{QMessageBox::Retry, vbRetry, "再試行(&R)"},
                       {QMessageBox::Cancel, vbCancel, "キャンセル"}};
            break;
        default: buttons = {{QMessageBox::Ok, vbOK, "OK"}}; break;
        }
        // vbDefaultButton2 (256) gives 1 and vbDefaultButton3 (512) gives 2, both counted from 0.
        const int def = (m.style >> 8) & 0x3;
        for (int i = 0; i < buttons.size(); ++i) {
            QAbstractButton* b = box.addButton(buttons[i].button);
            b->setText(QString::fromUtf8(buttons[i].caption));
            if (i == def) box.setDefaultButton(static_cast<QPushButton*>(b));
        }
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const B& b : buttons)
            if (b.button == clicked) return b.answer;
        // Esc or the close box: the box's cancel-like answer.
        return (m.style & 0x7) == vbYesNo ? vbNo : (buttons.size() > 1 ? vbCancel : vbOK);
    }
};

BoxService g_boxes;
MessageService* g_service = nullptr;

}  // namespace

QString messageLines(const QString& text, const QFont& font, int width) {
    QString t = text;
    // CR LF goes first; otherwise its CR would become a second line feed and each break would
    // leave an extra blank line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetricsF fm(font);
    const auto measure = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    QStringList lines;
    // split() keeps empty parts, so a blank line in the text stays a paragraph of its own.
    for (const QString& paragraph : t.split(QLatin1Char('\n')))
        lines << fitCaption(paragraph, measure, width).lines;
    return lines.join(QLatin1Char('\n'));
}

int msgBox(const QString& text, int style, const QString& title) {
    Message m{text, title.isNull() ? g_title : title, style};
    return (g_service ? g_service : &g_boxes)->show(m);
}

MessageService* setMessageService(MessageService* service) {
    return std::exchange(g_service, service);
}

QString appTitle() { return g_title; }

void setAppTitle(const QString& title) { g_title = title; }

// vbYesNo + vbDefaultButton2 is 260: kind 4, def 1, so vbNo. A default beyond the last button
// falls back to the first, as 4 + 512 gives vbYes, and the unused kinds 6 and 7 count as a lone
// OK.
int defaultAnswer(int style) {
    static const int answers[6][3] = {
        {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
        {vbYes, vbNo}, {vbRetry, vbCancel}};
    static const int counts[6] = {1, 2, 3, 3, 2, 2};
    const int kind = (style & 0x7) > 5 ? 0 : (style & 0x7);
    int def = (style >> 8) & 0x3;
    if (def >= counts[kind]) def = 0;
    return answers[kind][def];
}

// The pointer must hold an exception, since rethrowing a null one is undefined. Rethrowing lets
// the handlers sort the failure by type; bad_alloc has to stand before std::exception, its base,
// or running out of memory would end the program.
void failureReply(std::exception_ptr failure) {
    int code = 1;
    QString description;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        msgBox(QStringLiteral("メモリが不足しています。"), vbCritical);
        return;
    } catch (const Failure& e) {
        // Only a Failure brings its own number; the other kinds are shown as No.1.
        code = e.code();
        description = failureReason(e);
    } catch (const std::exception& e) {
        description = QString::fromUtf8(e.what());
    } catch (...) {
        description = QStringLiteral("unknown failure");
    }
    // The description is put in last, so a %1 or %2 inside it is not taken for a placeholder.
    msgBox(QStringLiteral("[No.%1]\r\n%2").arg(code).arg(description), vbCritical);
    endProgram(1);
}

void saveFailedReply(const DbError& error) { msgBox(saveFailedText(error), vbOKOnly | vbCritical); }
