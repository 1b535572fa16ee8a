#pragma once
// The new-visit pickers' commands on the customer of the chosen cell (the kana picker
// frmNameSelect2, and the member-number picker as the board's F4 opens it). Each takes
// the cell's member number (0: no cell chosen) and first moves the focus to the
// picker's holder; with no cell chosen it shows "顧客を選択するか、一名に絞り込んで
// ください" and does nothing else. The history checks go by the board date.
#include <QDate>
#include <QString>

class Screen;

// 来店 (glID the customer): receives the visit (receiveCustomerVisit) and closes the
// picker with gbRefresh and gbResort set, so the board reads and sorts its rows again.
// A customer already on the board is refused with "すでに来店されています"; a store the
// database refused keeps the picker open after the stop message. True when it closed.
bool receiveVisit(Screen* picker, const QDate& boardDay, qint32 member, const QString& name);

// 履歴表示 (glID the customer, giRow the cell, whose lblName on the picker names the
// customer): the visit history over the picker (gfrmCaller), or "履歴はありません。".
void showVisitHistory(Screen* picker, const QDate& boardDay, qint32 member, int cell);

// 詳細表示 (glID the customer): the customer screen over the picker (gfrmUserCaller).
// The picker searches again afterwards, as the customer may have been renamed there.
void showCustomerDetails(Screen* picker, qint32 member);

// The double-click on a filled cell: the choice dialog over the picker (gfrmCaller),
// with 履歴表示 inactive for a customer without history. Answers 1 来店, 2 履歴表示,
// 3 詳細表示, 0 for ｷｬﾝｾﾙ.
int askVisitChoice(Screen* picker, const QDate& boardDay, qint32 member);
