#pragma once
// A small postal-code directory in the test's data folder, made before the
// customer screen loads (it opens the directory then).
#include "common/services.h"
#include "customers/zipimport.h"
#include "data/connection.h"
#include "support/rulesupport.h"

inline ZipEntry zipRow(int pref, const char* id, const char* p, const char* pk, const char* c,
                       const char* ck, const char* t) {
    return {pref, id, p, c, t, pk, ck, ""};
}

// Two codes of 千代田区 under 100, two towns of 190-0100 in two cities, a ward of
// Sapporo, two prefectures of 関東 and a town too long for one address line.
inline void makeTestZipDirectory() {
    const QString path = programPath("Zip.mdb");
    makeZipDatabase(path);
    Connection zip(path);
    writeZipDirectory(
        zip, {zipRow(1, "0600042", "北海道", "ﾎｯｶｲﾄﾞｳ", "札幌市中央区", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "大通西"),
              zipRow(13, "1000001", "東京都", "ﾄｳｷｮｳﾄ", "千代田区", "ﾁﾖﾀﾞｸ", "千代田"),
              zipRow(13, "1000002", "東京都", "ﾄｳｷｮｳﾄ", "千代田区", "ﾁﾖﾀﾞｸ", "皇居外苑"),
              zipRow(13, "1900100", "東京都", "ﾄｳｷｮｳﾄ", "あきる野市", "ｱｷﾙﾉｼ", ""),
              zipRow(13, "1900100", "東京都", "ﾄｳｷｮｳﾄ", "西多摩郡日の出町", "ﾆｼﾀﾏｸﾞﾝﾋﾉﾃﾞﾏﾁ", ""),
              zipRow(14, "2200011", "神奈川県", "ｶﾅｶﾞﾜｹﾝ", "横浜市西区", "ﾖｺﾊﾏｼﾆｼｸ", "高島"),
              zipRow(14, "2200012", "神奈川県", "ｶﾅｶﾞﾜｹﾝ", "横浜市西区", "ﾖｺﾊﾏｼﾆｼｸ",
                     "みなとみらいグランドセントラルタワー地下一階から最上階まで"),
              zipRow(27, "5300001", "大阪府", "ｵｵｻｶﾌ", "大阪市北区", "ｵｵｻｶｼｷﾀｸ", "梅田")});
}
