#pragma once
// The joint-print summary: how many customers and groups the joint postcards or
// labels can print jointly, singly, or not at all, and which of the three printable
// sets to print. The caller sets the caption ("連名ハガキ印刷", "連名タック印刷"),
// fills it with gfunSetData and shows it modally; the choice code (1 the groups,
// 10 the registered singles, 100 the others; 0 nothing) goes to its receiver.
#include "common/screen.h"

#include <array>
#include <functional>

class LabelButton;
class QGroupBox;

class frmRenmeiMsg : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmRenmeiMsg"};
    frmRenmeiMsg();

    // The 14 counts in elements 1 to 14.
    bool gfunSetData(const std::array<qint32, 15>& counts);
    void setReceiver(std::function<void(qint32 code)> receiver) {
        m_receiver = std::move(receiver);
    }
    bool functionKey(int) override { return false; }  // no key of its own

private:
    struct Toggle {
        LabelButton* on = nullptr;   // する
        LabelButton* off = nullptr;  // しない
        int value = 0;
    };
    void makeToggle(QWidget* parent, int index, const QPoint& at);
    void set(Toggle& t, bool on);
    void answer(qint32 code);

    std::array<Toggle, 3> m_toggles{};
    QGroupBox* m_registered = nullptr;
    QGroupBox* m_unregistered = nullptr;
    std::function<void(qint32)> m_receiver;
};
