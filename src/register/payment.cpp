/*
 * Does the register's text and money arithmetic in functions that keep no state. The keypad
 * functions take a field's text and return its next one; the discount functions go from the bill
 * lines to a rounded amount and tax, then write them into a bill line. wholeBillFits has to hold
 * before setWholeBillLine, which narrows both values to 32 bits unchecked.
 */
#include "register/payment.h"

#include "common/money.h"
#include "common/vbformat.h"

#include <QRegularExpression>
#include <QTime>

#include <limits>

QString yenText(qint64 amount) { return kYenMark + formatYen(amount); }

QString blankForZero(qint64 amount) { return amount == 0 ? QString() : formatYen(amount); }

QString plainAmountText(const QString& text) { return QString::number(labelAmount(text)); }

QString typedText(AmountField field, const QString& text, const QString& digits) {
    // Separators count: "999,999" has 7 characters, so it takes "00" (9 - 2 = 7) but refuses "000"
    // (9 - 3 = 6).
    if (text.size() > 9 - digits.size()) return text;
    const QString joined = text + digits;
    switch (field) {
    case AmountField::Card:
        // Keys 0, 5, 0 give "0", "05" and then "50".
        return digits.startsWith(QLatin1Char('0')) ? plainAmountText(joined) : joined;
    case AmountField::DiscountAmount: return plainAmountText(joined);
    case AmountField::DiscountTax: return joined;
    case AmountField::Tendered: return formatYen(labelAmount(joined));
    }
    return text;
}

QString addedText(AmountField field, const QString& text, qint64 yen) {
    if (text.size() > 8) return text;
    const qint64 sum = labelAmount(text) + yen;
    return field == AmountField::Tendered ? formatYen(sum) : QString::number(sum);
}

QString backText(AmountField field, const QString& text) {
    // chopped(1) needs at least one character, so empty text is answered first.
    if (text.isEmpty()) return field == AmountField::DiscountAmount ? QStringLiteral("0") : text;
    const QString rest = text.chopped(1);
    switch (field) {
    case AmountField::Card:
    case AmountField::DiscountTax: return rest;
    case AmountField::DiscountAmount: return plainAmountText(rest);
    case AmountField::Tendered: return rest.isEmpty() ? QString() : formatYen(labelAmount(rest));
    }
    return rest;
}

qint64 changeOf(qint64 tendered, const QString& cashText, qint64 total) {
    // "0" is not blank: it means no cash is due, and the whole tendered amount comes back.
    const qint64 cash = trimBlanks(cashText).isEmpty() ? total : labelAmount(cashText);
    return tendered - cash;
}

qint64 classBase(const std::array<typMeisai, 12>& bill, int cls) {
    qint64 sum = 0;
    for (int s = 0; s < 10; ++s)
        if (bill[s].DID == cls) sum += qint64(bill[s].Kosuu) * bill[s].Kingaku;
    return sum;
}

qint64 discountTax(qint64 amount, qint64 taxRateHundredths, qint16 code, qint16 mode) {
    return fixedToYen(mfunHasuuSyori(taxFixed(amount, taxRateHundredths), code, mode));
}

WholeBillDiscount classDiscount(qint64 base, int rate, qint64 taxRateHundredths, qint16 code,
                                qint16 mode) {
    // rate / 100 of the base, in ten-thousandths of a yen: exact.
    const Fixed4 share = base * rate * (kFixedOne / 100);
    // 12,344 at 10 % is a share of 12,344,000, that is 1,234.4 yen, rounded to 1,234 in the
    // header's example.
    const qint64 amount = fixedToYen(mfunHasuuSyori(share, code, mode));
    // Taxed on the rounded amount: 5 % of 1,234 is 61.7, giving 62 there.
    return {amount, discountTax(amount, taxRateHundredths, code, mode)};
}

void setWholeBillLine(typMeisai& line, int cls, const QString& rateText, qint64 amount,
                      qint64 tax) {
    const QString digit = cls == 1 ? QStringLiteral("１") : QStringLiteral("２");
    line.TyuName = QStringLiteral("分類") + digit + QStringLiteral("割引");
    line.Name =
        QStringLiteral("分類") + digit + QLatin1Char(':') + rateText + QStringLiteral("%割引");
    line.Kingaku = qint32(-amount);
    line.Tax = qint32(-tax);
    line.DID = qint16(cls + 3);
    line.TID = 1;
    line.SID = 1;
    line.Kosuu = 1;
    line.Satei = 0;
    line.Point = 0;
}

void clearWholeBillLine(typMeisai& line) {
    // Kept aside because the assignment below resets the whole line.
    const qint32 simei = line.Simei;
    line = typMeisai{};
    line.Simei = simei;
}

bool wholeBillFits(qint64 amount, qint64 tax) {
    constexpr qint64 most = std::numeric_limits<qint32>::max();
    return qAbs(amount) <= most && qAbs(tax) <= most;
}

QString registerTime(const QTime& time, bool amPm) {
    if (!amPm) return QStringLiteral("%1時%2分").arg(time.hour()).arg(time.minute());
    // Hours 0 and 12 both become 12: 0:05 reads 午前12時5分, 12:05 reads 午後12時5分.
    const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return (time.hour() < 12 ? QStringLiteral("午前") : QStringLiteral("午後")) +
           QStringLiteral("%1時%2分").arg(h12).arg(time.minute());
}
