#pragma once
// Search results and customers for the direct-mail tests: a ticked row of WrkSurch
// as the search would leave it, beside the customer it stands for.
#include "common/globals.h"
#include "data/connection.h"
#include "mail/labels.h"
#include "support/builders.h"

#include <QString>
#include <QVariant>

struct DmCustomer {
    int id = 1;
    int shop = 1;
    QString name = QStringLiteral("山田 花子");
    int dm = 1;      // User_DM
    int dmMail = 1;  // User_DMMail
    int renmei = 2;  // User_RenmeiF, copied to WSurch_Renmei
    QVariant zip = QStringLiteral("1500001");
    QVariant address1 = QStringLiteral("東京都渋谷区神宮前1-1");
    QVariant address2 = {};
    QVariant mail = QStringLiteral("hanako@example.jp");
    bool ticked = true;
    int sort = 0;          // 0: the member number
    bool inResult = true;  // false: a customer only, not in the search result
};

inline void addDm(const DmCustomer& c) {
    addCustomer({.shop = c.shop, .id = c.id, .name = c.name});
    gcnDB->exec("UPDATE TblUser SET User_DM = ?, User_DMMail = ?, User_RenmeiF = ?, User_Zip = ?, "
                "User_Address1 = ?, User_Address2 = ?, User_Mail = ? WHERE User_TenpoCD = ? AND "
                "User_ID = ?",
                {c.dm, c.dmMail, c.renmei, c.zip, c.address1, c.address2, c.mail, c.shop, c.id});
    if (!c.inResult) return;
    gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID, WSurch_Check, WSurch_Name, WSurch_Kana, "
                "WSurch_Zip, WSurch_Address1, WSurch_Address2, WSurch_Mail, WSurch_Renmei, "
                "WSurch_Sort) VALUES (?, ?, ?, 'ﾔﾏﾀﾞ', ?, ?, ?, ?, ?, ?)",
                {c.id, c.ticked, c.name, c.zip, c.address1, c.address2, c.mail, c.renmei,
                 c.sort ? c.sort : c.id});
}

// A member of a joint-name group, of shop 1.
inline void addFamilyMember(int group, int rank, int user, const QString& surname,
                            const QString& given,
                            const QVariant& honorific = QStringLiteral("様")) {
    gcnDB->exec("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Name, Family_Kana, "
                "Family_Tenpo, Family_User, Family_UserName1, Family_UserName2, Family_Keisyou) "
                "VALUES (?, ?, 'ｸﾞﾙｰﾌﾟ', 'ｸﾞﾙｰﾌﾟ', 1, ?, ?, ?, ?)",
                {group, rank, user, surname, given, honorific});
}

// 24 labels in 3 columns, the sheet the label tests print on.
inline const TackLayout kSheet24{.name = QStringLiteral("A4 24面"),
                                 .men = 24,
                                 .retu = 3,
                                 .tmrg = 10,
                                 .dmrg = 0,
                                 .lmrg = 5,
                                 .rmrg = 2.5,
                                 .height = 33.9,
                                 .width = 66};
