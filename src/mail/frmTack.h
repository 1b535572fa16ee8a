#pragma once
// "タックシール設定": one label sheet layout, opened modally by the chooser with glID
// the slot. ESC saves (after the whole-layout check), F3 deletes a stored layout,
// F4 leaves; gbRefresh tells the chooser whether the slot changed.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QSpinBox;

class frmTack : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmTack"};
    frmTack();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void load();
    void columnsChanged(int columns);
    bool enterCheck(QLineEdit* box);
    void save();
    void remove();

    CommandRow m_keys;
    qint32 m_id = 0;
    QLineEdit* txtTitle = nullptr;
    QLineEdit *txtTMrg = nullptr, *txtLMrg = nullptr, *txtHeight = nullptr, *txtWidth = nullptr,
              *txtRMrg = nullptr, *txtDMrg = nullptr;
    QSpinBox *udMen = nullptr, *udRetu = nullptr;
    QLabel *lblMen = nullptr, *lblRetu = nullptr;
};
