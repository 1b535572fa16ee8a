-- The sales file of every catalogue column as the sqlite3 shell writes it; ./bench puts
-- the first day and the day after the last in place of @from and @to.
.mode list
.separator "," "\r\n"
.headers off
SELECT group_concat(UriageCsv_Name, ',') FROM (SELECT UriageCsv_Name FROM TblUriageCsv
                                               WHERE UriageCsv_ID = 1 ORDER BY UriageCsv_No);
SELECT U.Uriage_ID,
       replace(substr(U.Uriage_Date, 1, 10), '-', '/')
         || CASE WHEN substr(U.Uriage_Date, 12) IN ('', '00:00:00') THEN ''
                 ELSE ' ' || CAST(substr(U.Uriage_Date, 12, 2) AS INTEGER) || substr(U.Uriage_Date, 14) END,
       U.Uriage_User, replace(ifnull(C.User_Name, ''), ',', '、'),
       replace(ifnull(MT.Tantou_Sei, ''), ',', '、') || '　' || replace(ifnull(MT.Tantou_Mei, ''), ',', '、'),
       CASE WHEN ifnull(U.Uriage_Simei, 0) <> 0 THEN '指名' ELSE 'フリー' END,
       replace(ifnull(S.SBunrui_Name, ''), ',', '、'),
       replace(ifnull(LT.Tantou_Sei, ''), ',', '、') || '　' || replace(ifnull(LT.Tantou_Mei, ''), ',', '、'),
       CASE WHEN ifnull(M.UMeisai_Simei, 0) <> 0 THEN '指名' ELSE 'フリー' END,
       M.UMeisai_Kosuu, M.UMeisai_Kingaku, M.UMeisai_Kosuu * M.UMeisai_Kingaku,
       M.UMeisai_Kosuu * M.UMeisai_Tax, U.Uriage_Goukei1, U.Uriage_Tax1
FROM TblUriage U
INNER JOIN TblUser C ON C.User_TenpoCD = U.Uriage_TenpoCD AND C.User_ID = U.Uriage_User
LEFT JOIN TblTantou MT ON MT.Tantou_TenpoCD = C.User_TenpoCD AND MT.Tantou_ID = C.User_Tantou
INNER JOIN TblUriageMeisai M ON M.UMeisai_TenpoCD = U.Uriage_TenpoCD AND M.UMeisai_ID = U.Uriage_ID
LEFT JOIN TblSyoBunrui S ON S.SBunrui_DID = M.UMeisai_DID AND S.SBunrui_TID = M.UMeisai_TID
      AND S.SBunrui_SID = M.UMeisai_SID
INNER JOIN TblTantou LT ON LT.Tantou_TenpoCD = M.UMeisai_TenpoCD AND LT.Tantou_ID = M.UMeisai_Tantou
WHERE U.Uriage_Date >= '@from' AND U.Uriage_Date < '@to' AND U.Uriage_User <> 0
ORDER BY U.Uriage_ID, U.Uriage_TenpoCD, M.UMeisai_Renban;
