/*
 * Puts the hand-over globals listed here back to zero, false or empty in one call, so that an
 * answer left by an earlier screen is not read as a new one.
 */
#include "common/globals.h"

void resetPlainHandOverValues() {
    giRow = 0;
    glID = 0;
    glDlgResult = 0;
    gbRefresh = false;
    gbCanUnload = false;
    gbResort = false;
    gbBackToEntry = false;
    gbRegisterJump = false;
    giPick = 0;
    gbPressed = false;
    giDateSide = 0;
    giResultMode = 0;
    gsCondition.clear();
    gbReferrerMode = false;
    giTantou = 0;
    glPickedUser = 0;
    gbUserDeleted = false;
    giReziTantou = 0;
    gdKurejitto = 0;
    gdGenkin = 0;
    gdNyukin = 0;
    giReziRitu = {};
    gsFolder.clear();
    gbFolderCancel = false;
    gtSysPrint = {};
    glDMFilter = 0;
    // Each slot is rebuilt from typMeisai's member defaults, so Kosuu returns to 1, not 0, and the
    // empty Name marks the slot as free.
    gtMeisai = {};
    giMeisaiIdx = 0;
    gsKarutePic = {};
    giKarutePrint = {};
    giPickedArea = giPickedJob = giPickedKikkake = 0;
    gsPickedArea.clear();
    gsPickedJob.clear();
    gsPickedStaff.clear();
    gsPickedKikkake.clear();
    giSuuMode = giBunruiMode = giFreeNo = 0;
    gaPrintGroups.clear();
}
