#pragma once
// The customer photo on the customer screen: the photo area Ik5Disp1, its three
// commands 画像取込 (cmdPicRead), 90度回転 (cmdPicMuki) and 画像消去 (cmdPicCls), the
// work copy work/User<ext> and the stored photo UserPicture/<member number><ext>
// shown when a customer is loaded. The values it changes are the screen's own (the
// extension with its dot, the quarter turns, the photo's date): the save reads them
// from the screen's form and handles the stored files.
#include <QDate>
#include <QObject>
#include <QRect>
#include <QString>

class PhotoView;
class QLabel;
class QPushButton;
class Screen;

class UserPhoto : public QObject {
    Q_OBJECT
public:
    struct Values {
        QString* extension;  // msPicExt
        int* turns;          // mlMuki
        QDate* update;       // the date lblPicUpdate shows
    };
    struct Controls {
        QLabel* lblPicUpdate;
        QPushButton *cmdPicRead, *cmdPicMuki, *cmdPicCls;
    };
    // The area takes the geometry; the screen's unload clears it and the work folder.
    UserPhoto(Screen* screen, const QRect& area, const Controls& controls, const Values& values);

    // Shows the stored photo of a customer just loaded, whose extension and turns are
    // in the values: the work folder emptied, the stored file copied to the work copy,
    // shown fitted and turned, and 90度回転 and 画像消去 enabled. A stored file that is
    // missing or unreadable shows nothing and leaves the values as stored.
    void showStored(qint32 memberNumber);
    // An empty area and work folder (取消, the unload, a new customer). The values are
    // the screen's to clear.
    void clear();

    PhotoView* view() const { return m_view; }

private:
    void import();
    void turn();
    void remove();
    // The work copy for an extension: work/User<ext>.
    static QString workCopy(const QString& extension);

    Screen* m_screen;
    PhotoView* m_view;
    Controls m_controls;
    Values m_values;
};
