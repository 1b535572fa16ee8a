-- Postal-code directory (Zip.mdb), read only.
-- One row per code and town; codes repeat, so no key.
CREATE TABLE tblZip (
    Zip_ID    VARCHAR(7),       -- seven digits, no hyphen
    Zip_Name1 VARCHAR(255),     -- prefecture
    Zip_Name2 VARCHAR(255),     -- city, ward or county
    Zip_Name3 VARCHAR(255),     -- town
    Zip_Kana1 VARCHAR(255),
    Zip_Kana2 VARCHAR(255),
    Zip_Kana3 VARCHAR(255)
);

-- Prefectures by region 1-8; listed in stored order.
CREATE TABLE tblArea (
    Zip_Chihou TINYINT,
    Zip_Name1  VARCHAR(255),
    Zip_Kana1  VARCHAR(255)     -- same text as tblZip.Zip_Kana1
);

-- The lookup by code is a range over Zip_ID; the address search reads by the readings.
CREATE INDEX tblZip_ID ON tblZip (Zip_ID);
CREATE INDEX tblZip_Kana ON tblZip (Zip_Kana1, Zip_Kana2, Zip_Kana3);
