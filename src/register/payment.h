#pragma once
// The register's arithmetic: amount labels read back as numbers, the texts the
// amount fields take under the keypad's keys, the change, and the whole-bill
// discounts of a class with the shop's rounding. No widget header.
//
//   QString t = typedText(AmountField::Tendered, "999,999", "00");   // "99,999,900"
//   WholeBillDiscount d = classDiscount(12344, 10, 500, -1, 1);      // 1,234 and 62
#include "common/globals.h"
#include "common/vbformat.h"

#include <QString>

#include <array>

// "¥" and the amount with thousands separators, as the totals show.
QString yenText(qint64 amount);
// Thousands separators, blank for 0 (the stored card part and amount tendered).
QString blankForZero(qint64 amount);

enum class AmountField { Card, DiscountAmount, DiscountTax, Tendered };

// A typing key ("0".."9", "00", "000") on a field's text. A text already at its
// length leaves the field as it is. The card part and the discount tax keep what
// was typed ("05"), the card part dropping leading zeros after a zero key; the
// discount amount is a plain number; the amount tendered has thousands separators.
QString typedText(AmountField field, const QString& text, const QString& digits);
// A denomination key adds its amount to the field; a text of more than 8 characters
// takes nothing.
QString addedText(AmountField field, const QString& text, qint64 yen);
// "←": the last character goes; the amount tendered is shown again with separators
// (its last digit gone, a single digit leaves it blank), the discount amount again
// as a plain number.
QString backText(AmountField field, const QString& text);
// A discount amount's text as the field shows it: its leading number, "0" for none.
QString plainAmountText(const QString& text);

// The amounts of the denomination pad, keys 1 to 10.
constexpr std::array<qint64, 11> kDenominations{0, 10000, 5000, 2000, 1000, 500, 100, 50, 10, 5, 1};

// The change of a payment: tendered less the cash part, a blank cash part counting
// as the whole total.
qint64 changeOf(qint64 tendered, const QString& cashText, qint64 total);

// A whole-bill discount of one class: its amount and tax, both positive.
struct WholeBillDiscount {
    qint64 amount = 0;
    qint64 tax = 0;
    bool operator==(const WholeBillDiscount&) const = default;
};
// The lines of a class as entered: quantity x unit price over bill slots 0-9.
qint64 classBase(const std::array<typMeisai, 12>& bill, int cls);
// rate % of the base and its tax, each by the shop's rounding (code, mode) to one unit.
WholeBillDiscount classDiscount(qint64 base, int rate, qint64 taxRateHundredths, qint16 code,
                                qint16 mode);
// The tax of a discount amount typed by hand.
qint64 discountTax(qint64 amount, qint64 taxRateHundredths, qint16 code, qint16 mode);

// The discount line of class 1 or 2 (slot 10 or 11): "分類１:" + rate text + "%割引",
// minus the amount and tax, class 4 or 5. The staff fields and the designation stay.
void setWholeBillLine(typMeisai& line, int cls, const QString& rateText, qint64 amount, qint64 tax);
// An emptied discount slot; the designation stays.
void clearWholeBillLine(typMeisai& line);
// Whether a whole-bill discount's amount and tax fit the bill line's 32-bit unit values.
bool wholeBillFits(qint64 amount, qint64 tax);

// "h時n分" of a time, or with 午前/午後 and the hour in 12-hour form.
QString registerTime(const QTime& time, bool amPm);
