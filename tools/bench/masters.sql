-- One catalogue file as the sqlite3 shell writes it; ./bench puts the class in place of
-- @class and its header in place of @header.
.mode list
.separator "," "\r\n"
.headers off
SELECT '@header';
SELECT S.SBunrui_TID, replace(ifnull(T.TBunrui_Name, ''), ',', '、'), S.SBunrui_SID,
       replace(ifnull(S.SBunrui_Name, ''), ',', '、'), ifnull(S.SBunrui_Kingaku, ''),
       ifnull(S.SBunrui_Tax, ''), ifnull(S.SBunrui_Point, ''), ifnull(S.SBunrui_Satei, '')
FROM TblSyoBunrui S INNER JOIN TblTyuBunrui T
  ON T.TBunrui_DID = S.SBunrui_DID AND T.TBunrui_TID = S.SBunrui_TID
WHERE S.SBunrui_DID = @class
  AND (@class <> 2 OR EXISTS (SELECT 1 FROM tblSiiresaki P WHERE P.Siiresaki_ID = S.SBunrui_Siiresaki))
ORDER BY S.SBunrui_TID, S.SBunrui_SID;
