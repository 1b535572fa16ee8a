-- The customer search's first pass by a period's visits alone (来店有無 有), in its best form
-- for the sqlite3 shell: the customers of the shop with a settled sale in the days, each with
-- the days' visits, amount and points and the whole history's kept figures, in reading order.
-- @from and @to are the first and last day.
WITH win AS (SELECT Uriage_User AS id, COUNT(*) AS n, SUM(ifnull(Uriage_Goukei1, 0) +
  ifnull(Uriage_Tax1, 0)) AS amount, SUM(ifnull(Uriage_Point, 0)) AS points FROM TblUriage
  WHERE Uriage_Date BETWEEN '@from 00:00:00' AND '@to 23:59:59' AND Uriage_Rezi IS NOT NULL
  AND Uriage_User <> 0 GROUP BY Uriage_User),
kept AS (SELECT win.id, SUM(f.URaiten_Suu) AS settled, MIN(f.URaiten_First) AS first,
  MAX(f.URaiten_Last) AS last FROM win LEFT JOIN TblUserRaiten f ON f.URaiten_User = win.id
  GROUP BY win.id)
SELECT u.User_ID, u.User_Name, u.User_Kana, u.User_Tel, u.User_Birth, (SELECT Tantou_Sei FROM
  TblTantou WHERE Tantou_TenpoCD = u.User_TenpoCD AND Tantou_ID = u.User_Tantou),
  ifnull(date(u.User_First), date(k.first)), date(k.last), w.n, w.amount, k.settled > 0,
  ifnull(u.User_Point, 0) + w.points, u.User_Zip, u.User_Address1, u.User_Address2
FROM win w JOIN kept k ON k.id = w.id CROSS JOIN TblUser u ON u.User_TenpoCD = (SELECT
  System_Tenpo FROM TblSystem) AND u.User_ID = w.id ORDER BY u.User_Kana, u.User_ID;
