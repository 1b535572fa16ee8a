-- User.csv as the sqlite3 shell writes it, for the same bytes as the program's.
.mode list
.separator "," "\r\n"
.headers off
SELECT '店舗,会員番号,氏名,フリガナ,郵便番号,住所１,住所２,TEL1,TEL2,携帯,メール1,メール2,生年月日,地域,職業,主担当,きっかけ,紹介者,'
       || replace(ifnull(System_FreeName1, ''), ',', '、') || ',' || replace(ifnull(System_FreeName2, ''), ',', '、')
       || ',' || replace(ifnull(System_FreeName3, ''), ',', '、')
       || ',紹介した人,備考,性別,結婚,DM発行,メール送信,連名発行,初回来店日,来店回数,最終来店日,ポイント,データ更新日,画像更新日'
FROM TblSystem;
SELECT U.User_TenpoCD, U.User_ID,
       replace(ifnull(U.User_Name, ''), ',', '、'), replace(ifnull(U.User_Kana, ''), ',', '、'),
       trim(ifnull(U.User_Zip, ''), ' 　'),
       replace(ifnull(U.User_Address1, ''), ',', '、'), replace(ifnull(U.User_Address2, ''), ',', '、'),
       replace(ifnull(U.User_Tel, ''), ',', '、'), replace(ifnull(U.User_Tel2, ''), ',', '、'),
       replace(ifnull(U.User_Keitai, ''), ',', '、'), replace(ifnull(U.User_Mail, ''), ',', '、'),
       replace(ifnull(U.User_Mail2, ''), ',', '、'),
       CASE WHEN U.User_Birth = '0000/00/00' THEN '' ELSE ifnull(U.User_Birth, '') END,
       replace(ifnull(A.Area_Name, ''), ',', '、'), replace(ifnull(J.Job_Name, ''), ',', '、'),
       trim(replace(ifnull(T.Tantou_Sei, ''), ',', '、') || ' ' || replace(ifnull(T.Tantou_Mei, ''), ',', '、'), ' 　'),
       replace(ifnull(K.Kikkake_Name, ''), ',', '、'), replace(ifnull(U.User_SyoukaiName, ''), ',', '、'),
       replace(ifnull(U.User_Free1, ''), ',', '、'), replace(ifnull(U.User_Free2, ''), ',', '、'),
       replace(ifnull(U.User_Free3, ''), ',', '、'),
       COALESCE(R.Referred, 0) || '人',
       replace(replace(replace(ifnull(U.User_Bikou, ''), ',', '、'), char(13), ' '), char(10), ''),
       CASE ifnull(U.User_Sex, 0) WHEN 1 THEN '男' WHEN 2 THEN '女' ELSE '' END,
       CASE ifnull(U.User_Marry, 0) WHEN 1 THEN '既婚' WHEN 2 THEN '未婚' ELSE '' END,
       CASE ifnull(U.User_DM, 0) WHEN 1 THEN '要' WHEN 2 THEN '不要' ELSE '' END,
       CASE ifnull(U.User_DMMail, 0) WHEN 1 THEN '要' WHEN 2 THEN '不要' ELSE '' END,
       CASE ifnull(U.User_RenmeiF, 0) WHEN 1 THEN 'する' WHEN 2 THEN 'しない' ELSE '' END,
       COALESCE(replace(substr(U.User_First, 1, 10), '-', '/'), replace(substr(S.FirstDate, 1, 10), '-', '/'), ''),
       COALESCE(S.Visits, 0) || '回',
       ifnull(replace(substr(S.LastDate, 1, 10), '-', '/'), ''),
       COALESCE(S.Points, 0) + ifnull(U.User_Point, 0),
       ifnull(U.User_Update, ''), ifnull(U.User_PicUpdate, '')
FROM TblUser U
LEFT JOIN TblArea A ON A.Area_ID = U.User_Area
LEFT JOIN TblJob J ON J.Job_ID = U.User_Job
LEFT JOIN TblKikkake K ON K.Kikkake_ID = U.User_Kikkake
LEFT JOIN TblTantou T ON T.Tantou_TenpoCD = U.User_TenpoCD AND T.Tantou_ID = U.User_Tantou
LEFT JOIN (SELECT User_Syoukai AS RID, COUNT(*) AS Referred FROM TblUser GROUP BY User_Syoukai) R
       ON R.RID = U.User_ID
LEFT JOIN (SELECT Uriage_TenpoCD AS STenpo, Uriage_User AS SUser, COUNT(*) AS Visits,
                  SUM(COALESCE(Uriage_Point, 0)) AS Points, MIN(Uriage_Date) AS FirstDate,
                  MAX(Uriage_Date) AS LastDate FROM TblUriage WHERE Uriage_Rezi IS NOT NULL
           GROUP BY Uriage_TenpoCD, Uriage_User) S
       ON S.STenpo = U.User_TenpoCD AND S.SUser = U.User_ID
WHERE U.User_ID <> 0
ORDER BY U.User_TenpoCD, U.User_ID;
