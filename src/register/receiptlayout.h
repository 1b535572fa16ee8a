#pragma once
// The receipt (領収証) as data: what each label of the page says, where it stands and
// in which face and size, and where the rules and squares are, all in twips on a
// 5460 × 7950 page. Built from the register's label texts, the bill lines, the
// receipt options, the shop data and the chosen message; drawing it is the printer's
// business (receiptprint.h). No widget header.
#include "common/globals.h"
#include "register/receipttables.h"

#include <QDate>
#include <QLine>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

class Connection;

constexpr int kReceiptWidth = 5460;
constexpr int kReceiptHeight = 7950;
constexpr int kReceiptRows = 16;

// The register's labels as they stand when the receipt is printed, unchanged.
struct ReceiptRegister {
    QString date;      // "ggge年m月d日 h時n分": the visit's date and arrival time
    QString reziTime;  // when the register opened, "h時n分"
    QString userId;    // the member number, 0 for a walk-in
    QString reziTan;   // "レジ : " + family name + " " + given name
    QString name;      // the customer's name with " 様"
    QString point;     // "本日 : nP", optionally followed by "　累積 : nP"
    QString kingaku11, kingaku12, kingaku13;  // pre-tax total, tax, total after discounts
    std::array<QString, 2> nebiki;            // the two whole-bill discounts, pre-tax
    std::array<QString, 2> nebikiTax;         // their taxes
    QString kurejitto, genkin, nyukin, turiSen;
    QString reziBunId;  // the chosen message's number, empty when none
};

struct ReceiptShop {
    QString name, address1, address2, tel, mail;
};

// What the receipt takes from the database.
struct ReceiptStored {
    ReceiptOptions options;  // as printed: every value 0 or 1, the staff option 0 to 2
    ReceiptShop shop;
    QString mainStaff;  // the customer's main staff's family name; empty when none
    std::array<QString, 5> message;
};

// Reads what the receipt prints besides the register's labels: the options, the shop
// data (first row of the settings), the family name of the main staff of the shop's
// customer memberNo (none for 0) and the lines of message reziBunId (none for 0).
ReceiptStored readReceiptStored(Connection& db, qint16 shop, qint64 memberNo, qint64 reziBunId);

enum class ReceiptAlign { Left, Centre, Right };

// A label of the page. Its text starts at the top of its box, aligned in it.
struct ReceiptText {
    QString name;  // the label's name: lblDate, lblKoumoku_3 ...
    QString text;
    QRect box;  // twips
    double points = 9;
    bool bold = false;
    ReceiptAlign align = ReceiptAlign::Left;
    bool operator==(const ReceiptText&) const = default;
};

struct ReceiptRule {
    QString name;  // Line1_0, linYoko_3, linTate_1 ...
    QLine line;    // twips
    bool operator==(const ReceiptRule&) const = default;
};

struct ReceiptPage {
    QString face;                // "ＭＳ Ｐ明朝" or "ＭＳ Ｐゴシック", for every label
    QVector<ReceiptText> texts;  // the labels shown, in the page's order
    QVector<ReceiptRule> rules;  // the rules drawn
    QVector<QRect> squares;      // the revenue-stamp square and the seal square
    // The label of that name; nullptr when it is hidden.
    const ReceiptText* text(const QString& name) const;
    const ReceiptRule* rule(const QString& name) const;
};

// The width in whole twips that a label sized to its text takes.
using ReceiptMeasure =
    std::function<int(const QString& text, const QString& face, double points, bool bold)>;

// The face a font option prints in.
QString receiptFace(int fontOption);

// The page of one receipt. lines are the bill lines (slots 0 to 9 are read).
ReceiptPage receiptPage(const ReceiptRegister& rezi, const std::array<typMeisai, 12>& lines,
                        const ReceiptStored& stored, const QDate& today,
                        const ReceiptMeasure& measure);
