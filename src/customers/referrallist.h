#pragma once
// The customer screen's 一覧表示 beside 紹介した人: the referral list opened for the
// customer shown, and the chosen customer shown in its place.
#include <QString>

#include <functional>

struct ReferralListSteps {
    // The shown customer's input check and save; false when either refused.
    std::function<bool()> checkAndSave;
    // Loads and shows that customer without a picker.
    std::function<void(qint32)> show;
};

// count is the screen's "N人", typedId its member-number box. With no referral or no
// number in the box nothing opens. After Yes the shown customer is checked and saved
// first, and a refusal keeps it shown with glID and glPickedUser as they were; after
// No it is not saved. 戻る puts both values back and saves nothing.
void openReferralList(const QString& count, const QString& typedId, const ReferralListSteps& steps);
