-- The exit's check of the kept figures: the customers whose TblUserRaiten row the recount
-- from the sales does not give, or the other way.
SELECT COUNT(*) FROM (SELECT URaiten_User, URaiten_TenpoCD FROM (SELECT * FROM TblUserRaiten
    EXCEPT SELECT * FROM UserRaitenRecount) UNION SELECT Uriage_User, Uriage_TenpoCD FROM
    (SELECT * FROM UserRaitenRecount EXCEPT SELECT * FROM TblUserRaiten));
