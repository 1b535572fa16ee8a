-- The year-on-year report's one statement over both years as the sqlite3 shell runs it at
-- its best: one date range for the two years, each sale's customer once, the customer's
-- column from the narrow index. ./bench fills in the key columns, their numbers in the
-- grouping, the first day of the year earlier and the day after the period.
SELECT @keys, substr(h.Uriage_Date, 1, 7) AS U_Date,
       SUM(m.UMeisai_Kosuu * m.UMeisai_Kingaku) AS U_Kin
FROM TblUriage h
CROSS JOIN TblUser u INDEXED BY TblUser_Tantou
  ON u.User_TenpoCD = h.Uriage_TenpoCD AND u.User_ID = h.Uriage_User
CROSS JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = h.Uriage_TenpoCD AND m.UMeisai_ID = h.Uriage_ID
WHERE h.Uriage_Date >= '@from' AND h.Uriage_Date < '@to' AND h.Uriage_User <> 0
GROUP BY @group ORDER BY @group;
