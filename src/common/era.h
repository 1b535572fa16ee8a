#pragma once
// The Japanese calendar, from ICU, so a new era arrives with an ICU update.
// No widget header.
#include <QDate>
#include <QString>
#include <QVector>

struct Era {
    QString name;  // 明治, 大正, 昭和, 平成, 令和 ...
    QDate start;   // first day of the era
};

// The eras from 明治 on, oldest first.
const QVector<Era>& eras();
// The era a day falls in (nullptr before 明治).
const Era* eraOf(const QDate& day);
// The era year of a day: 1 in the era's first year.
int eraYear(const QDate& day);

// "ggge年m月d日": 令和8年12月15日, the first year written 元 as ICU writes it (令和元年5月1日).
// A day before 明治 is written in Western years.
QString formatWareki(const QDate& day);
// The year alone in era form: 令和8年, 令和元年.
QString formatWarekiYear(const QDate& day);

// Reads "ggge年m月d日" (元 or 1 for the first year) or a Western "yyyy年m月d日";
// an invalid QDate when the text is no such day.
QDate parseWareki(const QString& text);

// Western "yyyy年m月d日" as the report headings show it.
QString formatSeireki(const QDate& day);

// One Japanese character for the weekday: 日 月 火 水 木 金 土.
QString weekdayChar(const QDate& day);
