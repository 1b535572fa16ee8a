-- Every table of Lumisalo.mdb. The program never alters or drops a table the shop's data
-- lives in, nor creates one; the build and the tests make their databases from this file and
-- shipped.sql. What the program itself adds beside the shop's tables (the indexes, the view
-- and triggers, the derived TblUserRaiten and the work tables Wrk*) it brings at start-up
-- into a file made by an earlier version, from this file's own text (src/app/schemaupgrade.h).
-- A change here raises the mark at the end and adds a fixture of the schema before it
-- (tests/app/schemas).
-- The program's own objects are those named in this file, the tables beginning Wrk and
-- TblUserRaiten; an object of the program's whose text differs from this file's is replaced.
-- Anything else a shop's file holds (a table, a column of a shop table, an index, a view, a
-- trigger) is the shop's: kept as it is, never dropped, and no sign of a later version, which
-- is told by the mark alone. So a name once used here stays the program's: an object given up
-- is still dropped by name by the upgrade, or an earlier file would keep it as the shop's.

-- Shop settings: exactly one row, System_ID = 1, shipped with the database.
CREATE TABLE TblSystem (
    System_ID            SMALLINT NOT NULL,
    System_ShopName      VARCHAR(40),
    System_ShopAddress1  VARCHAR(50),
    System_ShopAddress2  VARCHAR(50),
    System_ShopTEL       VARCHAR(13),
    System_ShopFAX       VARCHAR(13),
    System_ShopMail      VARCHAR(50),
    System_Tax           DOUBLE,            -- percent; may be fractional
    System_PointKansan   INTEGER,           -- yen per point; 0 = no points
    System_POP3          VARCHAR(50),
    System_SMTP          VARCHAR(50),
    System_MailUser      VARCHAR(50),
    System_MailPath      VARCHAR(255),      -- protected form is longer than the 50-unit password
    System_Tenpo         SMALLINT,
    System_NebikiDefault SMALLINT,
    System_FreeName1     VARCHAR(10),
    System_FreeName2     VARCHAR(10),
    System_FreeName3     VARCHAR(10),
    System_Cycle         SMALLINT,
    System_NebikiKeta    SMALLINT,          -- 1, 10, 100 or 1000
    System_Staff         SMALLINT,
    System_Gizyutusya    SMALLINT,
    System_Simebi        TINYINT,           -- 99 = month end, 0 = none
    System_Sairai        TINYINT,
    System_TimeK         BOOLEAN NOT NULL DEFAULT 0,
    System_PointPrint    BOOLEAN NOT NULL DEFAULT 0,
    System_PrintTaxK     TINYINT,           -- 0 with tax, 1 without
    System_NebikiSyori   TINYINT,           -- 0 down, 1 half up, 2 up
    System_BackUp        VARCHAR(255),      -- root path of the backup volume
    System_UriageSimei   SMALLINT,
    System_UMeisaiSimei  SMALLINT,
    System_UriageID      INTEGER,           -- last sale ID given out
    System_PicDir        VARCHAR(255),
    System_GTaxK         BOOLEAN NOT NULL DEFAULT 0,
    System_STaxK         BOOLEAN NOT NULL DEFAULT 0,
    System_DTaxK         BOOLEAN NOT NULL DEFAULT 0,
    System_AutoReziPrint BOOLEAN NOT NULL DEFAULT 0,
    PRIMARY KEY (System_ID)
);

-- Menu pages; row 0 of a page is its title. Shipped, read only.
CREATE TABLE TblMenuItem (
    SwitchboardID SMALLINT NOT NULL,
    ItemNumber    SMALLINT NOT NULL,
    ItemText      VARCHAR(255),
    Command       SMALLINT,
    Argument      VARCHAR(255),
    PRIMARY KEY (SwitchboardID, ItemNumber)
);

-- 1-99: current staff (sort = slot); 101 and up: former staff kept for old sales (sort = ID).
CREATE TABLE TblTantou (
    Tantou_TenpoCD SMALLINT NOT NULL,
    Tantou_ID      SMALLINT NOT NULL,
    Tantou_Sei     VARCHAR(6),
    Tantou_Mei     VARCHAR(10),
    Tantou_Kana    VARCHAR(15),
    Tantou_Tel     VARCHAR(13),
    Tantou_Sort    SMALLINT,
    PRIMARY KEY (Tantou_TenpoCD, Tantou_ID)
);

-- Lookup lists, one for all shops; sort 0 or Null = not listed.
CREATE TABLE TblArea (
    Area_ID   TINYINT NOT NULL,
    Area_Name VARCHAR(20),
    Area_Sort SMALLINT,
    PRIMARY KEY (Area_ID)
);

CREATE TABLE TblJob (
    Job_ID   TINYINT NOT NULL,
    Job_Name VARCHAR(20),
    Job_Sort SMALLINT,
    PRIMARY KEY (Job_ID)
);

CREATE TABLE TblKikkake (
    Kikkake_ID   TINYINT NOT NULL,
    Kikkake_Name VARCHAR(20),
    Kikkake_Sort SMALLINT,
    PRIMARY KEY (Kikkake_ID)
);

-- ID 1: the column catalogue (shipped, read only); ID 2: the last chosen columns.
CREATE TABLE TblUriageCsv (
    UriageCsv_ID   SMALLINT NOT NULL,
    UriageCsv_No   SMALLINT NOT NULL,
    UriageCsv_Name VARCHAR(255),
    PRIMARY KEY (UriageCsv_ID, UriageCsv_No)
);

-- First-level classes 1-3, shipped, read only.
CREATE TABLE TblDaiBunrui (
    DBunrui_DID  SMALLINT NOT NULL,
    DBunrui_Name VARCHAR(255),
    PRIMARY KEY (DBunrui_DID)
);

-- Middle classes: slots 1-20 per first-level class; a row only for a named slot.
CREATE TABLE TblTyuBunrui (
    TBunrui_DID  SMALLINT NOT NULL,
    TBunrui_TID  SMALLINT NOT NULL,
    TBunrui_Name VARCHAR(15),
    TBunrui_Sort SMALLINT,
    PRIMARY KEY (TBunrui_DID, TBunrui_TID)
);

-- Items. No unique index on the sort: a save passes through transient duplicates.
CREATE TABLE TblSyoBunrui (
    SBunrui_DID       SMALLINT NOT NULL,
    SBunrui_TID       SMALLINT NOT NULL,
    SBunrui_SID       SMALLINT NOT NULL,
    SBunrui_Name      VARCHAR(50),
    SBunrui_Kingaku   INTEGER,           -- negative for a discount
    SBunrui_Tax       INTEGER,
    SBunrui_Point     INTEGER,
    SBunrui_Satei     INTEGER,
    SBunrui_Siiresaki INTEGER,           -- 0 = no supplier
    SBunrui_Sort      SMALLINT,
    PRIMARY KEY (SBunrui_DID, SBunrui_TID, SBunrui_SID)
);

-- Stock movements; no key. The opening row of a product is dated 1900-01-01.
CREATE TABLE TblMove (
    Move_TenpoCD SMALLINT,
    Move_ID      INTEGER,
    Move_DID     SMALLINT,
    Move_TID     SMALLINT,
    Move_SID     SMALLINT,
    Move_Date    DATETIME,
    Move_DeiriF  BOOLEAN NOT NULL DEFAULT 0,   -- True = into stock
    Move_Count   INTEGER
);

-- Suppliers, shipped, read only; 0 stands for no supplier.
CREATE TABLE tblSiiresaki (
    Siiresaki_ID       INTEGER NOT NULL,
    Siiresaki_Name     VARCHAR(255),
    Siiresaki_Kana     VARCHAR(255),
    Siiresaki_Zip      VARCHAR(255),
    Siiresaki_Address1 VARCHAR(255),
    Siiresaki_Address2 VARCHAR(255),
    Siiresaki_Tel      VARCHAR(255),
    Siiresaki_Fax      VARCHAR(255),
    Siiresaki_Mail     VARCHAR(255),
    PRIMARY KEY (Siiresaki_ID)
);

-- Customers.
CREATE TABLE TblUser (
    User_TenpoCD      SMALLINT NOT NULL,
    User_ID           INTEGER NOT NULL,
    User_Name         VARCHAR(40),
    User_Kana         VARCHAR(20),      -- half-width
    User_Zip          VARCHAR(7),       -- 3 + 4, blank-padded
    User_Address1     VARCHAR(50),
    User_Address2     VARCHAR(50),
    User_Tel          VARCHAR(13),
    User_Mail         VARCHAR(50),
    User_Area         TINYINT,
    User_Sex          TINYINT,
    User_Job          TINYINT,
    User_Tantou       TINYINT,
    User_Birth        VARCHAR(10),      -- YYYY/MM/DD, zeros for parts not given
    User_First        DATETIME,
    User_Point        INTEGER,
    User_Kikkake      TINYINT,
    User_SyoukaiTenpo SMALLINT,
    User_Syoukai      INTEGER,
    User_SyoukaiName  VARCHAR(40),
    User_Old          VARCHAR(2),
    User_Free1        VARCHAR(40),
    User_Free2        VARCHAR(40),
    User_Free3        VARCHAR(40),
    User_Bikou        TEXT,
    User_Marry        SMALLINT,
    User_DM           SMALLINT,
    User_DMMail       SMALLINT,
    User_Tel2         VARCHAR(13),
    User_Keitai       VARCHAR(13),
    User_Mail2        VARCHAR(50),
    User_MailSend     SMALLINT,
    User_SendAddress  VARCHAR(50),
    User_Picture      VARCHAR(255),     -- photo file extension with its dot
    User_Muki         TINYINT,          -- quarter turns 0-3
    User_RenmeiF      SMALLINT,
    User_BirthSeireki SMALLINT,
    User_Update       VARCHAR(10),      -- YYYY/MM/DD
    User_PicUpdate    VARCHAR(10),      -- YYYY/MM/DD
    PRIMARY KEY (User_TenpoCD, User_ID)
);

-- Reservations; nothing here creates them. No shop column.
CREATE TABLE TblYoyaku (
    Yoyaku_ID       INTEGER NOT NULL,
    Yoyaku_User     INTEGER,            -- 0 = no customer
    Yoyaku_UserName VARCHAR(40),
    PRIMARY KEY (Yoyaku_ID)
);

CREATE TABLE TblYoyakuMeisai (
    YMeisai_ID     INTEGER NOT NULL,
    YMeisai_Renban SMALLINT NOT NULL,
    YMeisai_DID    SMALLINT,
    YMeisai_TID    SMALLINT,
    YMeisai_SID    SMALLINT,
    YMeisai_Tantou SMALLINT,
    PRIMARY KEY (YMeisai_ID, YMeisai_Renban)
);

-- Customer journal: at most one entry per member number; mode 1 added, 2 changed, 3 deleted.
CREATE TABLE TblUser_log (
    UserLog_ID   INTEGER NOT NULL,
    UserLog_Mode SMALLINT,
    UserLog_Date DATETIME,
    PRIMARY KEY (UserLog_ID)
);

-- Label printer: at most one row, SysPrint_ID = 1.
CREATE TABLE tblSysPrint (
    SysPrint_ID      SMALLINT NOT NULL,
    SysPrint_Printer VARCHAR(255),
    SysPrint_MarginU FLOAT,             -- mm
    SysPrint_MarginL FLOAT,             -- mm
    PRIMARY KEY (SysPrint_ID)
);

-- Karute_pictureN: photo file extension without the dot; Karute_MukiN: quarter turns 1-4
CREATE TABLE TblKarute (
    Karute_UriageID INTEGER NOT NULL,
    Karute_User INTEGER,
    Karute_Naiyou TEXT,
    Karute_picture1 VARCHAR(255),
    Karute_picture2 VARCHAR(255),
    Karute_picture3 VARCHAR(255),
    Karute_Muki1 TINYINT,
    Karute_Muki2 TINYINT,
    Karute_Muki3 TINYINT,
    PRIMARY KEY (Karute_UriageID)
);

-- One row per sale of the board date; WUketuke_Misumi is written by the commit, never read
CREATE TABLE WrkUketuke (
    WUketuke_ID INTEGER NOT NULL,
    WUketuke_Date DATETIME,
    WUketuke_User INTEGER,
    WUketuke_UserName VARCHAR(255),
    WUketuke_Sort INTEGER,
    WUketuke_Kingaku CURRENCY,
    WUketuke_Gjyutu CURRENCY,
    WUketuke_Syouhin CURRENCY,
    WUketuke_Rezi VARCHAR(255),
    WUketuke_Rireki BOOLEAN NOT NULL DEFAULT 0,
    Wuketuke_Syousai BOOLEAN NOT NULL DEFAULT 0,
    WUketuke_Karute BOOLEAN NOT NULL DEFAULT 0,
    WUketuke_G1Name VARCHAR(255),
    WUketuke_G2Name VARCHAR(255),
    WUketuke_G3Name VARCHAR(255),
    WUketuke_G4Name VARCHAR(255),
    WUketuke_G5Name VARCHAR(255),
    WUketuke_G6Name VARCHAR(255),
    WUketuke_G7Name VARCHAR(255),
    WUketuke_G8Name VARCHAR(255),
    WUketuke_G9Name VARCHAR(255),
    WUketuke_G10Name VARCHAR(255),
    WUketuke_G1Tantou VARCHAR(255),
    WUketuke_G2Tantou VARCHAR(255),
    WUketuke_G3Tantou VARCHAR(255),
    WUketuke_G4Tantou VARCHAR(255),
    WUketuke_G5Tantou VARCHAR(255),
    WUketuke_G6Tantou VARCHAR(255),
    WUketuke_G7Tantou VARCHAR(255),
    WUketuke_G8Tantou VARCHAR(255),
    WUketuke_G9Tantou VARCHAR(255),
    WUketuke_G10Tantou VARCHAR(255),
    WUketuke_Misumi BOOLEAN NOT NULL DEFAULT 0,
    PRIMARY KEY (WUketuke_ID)
);

-- No key: a visit's second column carries sale ID + 1, which may equal another sale's ID
CREATE TABLE WrkRireki (
    WRireki_ID INTEGER,
    WRireki_Date DATETIME,
    WRireki_Karute BOOLEAN NOT NULL DEFAULT 0,
    WRireki_Koumoku1 VARCHAR(255),
    WRireki_Koumoku2 VARCHAR(255),
    WRireki_Koumoku3 VARCHAR(255),
    WRireki_Koumoku4 VARCHAR(255),
    WRireki_Koumoku5 VARCHAR(255),
    WRireki_Tantou1 VARCHAR(255),
    WRireki_Tantou2 VARCHAR(255),
    WRireki_Tantou3 VARCHAR(255),
    WRireki_Tantou4 VARCHAR(255),
    WRireki_Tantou5 VARCHAR(255),
    WRireki_Kingaku1 VARCHAR(255),
    WRireki_Kingaku2 VARCHAR(255),
    WRireki_Kingaku3 VARCHAR(255),
    WRireki_Kingaku4 VARCHAR(255),
    WRireki_Kingaku5 VARCHAR(255)
);

-- Uriage_Rezi stays Null until the visit is settled
CREATE TABLE TblUriage (
    Uriage_TenpoCD SMALLINT NOT NULL,
    Uriage_ID INTEGER NOT NULL,
    Uriage_Date DATETIME,
    Uriage_User INTEGER,
    Uriage_Rezi SMALLINT,
    Uriage_Goukei1 CURRENCY,
    Uriage_Goukei2 CURRENCY,
    Uriage_Goukei3 CURRENCY,
    Uriage_Tax1 CURRENCY,
    Uriage_Tax2 CURRENCY,
    Uriage_Tax3 CURRENCY,
    Uriage_Point INTEGER,
    Uriage_Shinki SMALLINT,
    Uriage_Simei SMALLINT,
    Uriage_Card DOUBLE,
    Uriage_Cash DOUBLE,
    Uriage_Turisen CURRENCY,
    PRIMARY KEY (Uriage_TenpoCD, Uriage_ID)
);

-- Each customer's sales in one shop, as counted from TblUriage (member numbers other than 0):
-- every sale row, settled or not, and the settled ones with their amount with tax, points and
-- first and last days. Kept by the triggers at the end, so every write of the sales keeps it;
-- the search reads a customer's figures here instead of counting the sales again.
CREATE TABLE TblUserRaiten (
    URaiten_User        INTEGER NOT NULL,
    URaiten_TenpoCD     SMALLINT NOT NULL,
    URaiten_Uriage      INTEGER NOT NULL,   -- sale rows, settled or not
    URaiten_UriageFirst DATETIME,
    URaiten_UriageLast  DATETIME,
    URaiten_Suu         INTEGER NOT NULL,   -- settled sales
    URaiten_Kingaku     INTEGER NOT NULL,   -- their Uriage_Goukei1 + Uriage_Tax1
    URaiten_Point       INTEGER NOT NULL,   -- their Uriage_Point
    URaiten_First       DATETIME,           -- their earliest and latest Uriage_Date
    URaiten_Last        DATETIME,
    PRIMARY KEY (URaiten_User, URaiten_TenpoCD)
);

-- The first eleven columns are read and written by position: keep their order
-- Renban 1-10 item lines, 11 and 12 the whole-bill discounts
CREATE TABLE TblUriageMeisai (
    UMeisai_TenpoCD SMALLINT NOT NULL,
    UMeisai_ID INTEGER NOT NULL,
    UMeisai_Renban SMALLINT NOT NULL,
    UMeisai_DID SMALLINT,
    UMeisai_TID SMALLINT,
    UMeisai_SID SMALLINT,
    UMeisai_Kingaku INTEGER,
    UMeisai_Tax INTEGER,
    UMeisai_Tantou SMALLINT,
    UMeisai_Satei INTEGER,
    UMeisai_Kosuu SMALLINT,
    UMeisai_Simei INTEGER,
    -- The commit leaves some of these unwritten by the line's class; the reports add them up
    UMeisai_GNebiki CURRENCY DEFAULT 0,
    UMeisai_GNebikiTax CURRENCY DEFAULT 0,
    UMeisai_SNebiki CURRENCY DEFAULT 0,
    UMeisai_SNebikiTax CURRENCY DEFAULT 0,
    UMeisai_ReziRitu SMALLINT DEFAULT 0,
    PRIMARY KEY (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban)
);

-- Teisei_ID runs over all shops; Teisei_Date is when the copy was taken
CREATE TABLE TblUriageTeisei (
    Teisei_TenpoCD SMALLINT,
    Teisei_ID INTEGER NOT NULL,
    Teisei_Date DATETIME,
    Teisei_User INTEGER,
    Teisei_Rezi SMALLINT,
    Teisei_Goukei1 CURRENCY,
    Teisei_Goukei2 CURRENCY,
    Teisei_Goukei3 CURRENCY,
    Teisei_Tax1 CURRENCY,
    Teisei_Tax2 CURRENCY,
    Teisei_Tax3 CURRENCY,
    Teisei_Shinki SMALLINT,
    Teisei_Point INTEGER,
    Teisei_UriageID INTEGER,
    Teisei_UriageDate DATETIME,
    PRIMARY KEY (Teisei_ID)
);

CREATE TABLE TblUriageTeiseiMeisai (
    TMeisai_TenpoCD SMALLINT,
    TMeisai_ID INTEGER NOT NULL,
    TMeisai_Renban SMALLINT NOT NULL,
    TMeisai_DID SMALLINT,
    TMeisai_TID SMALLINT,
    TMeisai_SID SMALLINT,
    TMeisai_Kingaku INTEGER,
    TMeisai_Tax INTEGER,
    TMeisai_Tantou SMALLINT,
    TMeisai_Satei INTEGER,
    TMeisai_Kosuu SMALLINT,
    PRIMARY KEY (TMeisai_ID, TMeisai_Renban)
);

-- Mode 1 added, 2 changed, 3 deleted; at most one row per sale
CREATE TABLE TblUriage_log (
    UriageLog_ID INTEGER,
    UriageLog_Mode SMALLINT,
    UriageLog_Date DATETIME
);

CREATE TABLE TblUriageTeisei_log (
    TeiseiLog_ID INTEGER,
    TeiseiLog_Mode SMALLINT,
    TeiseiLog_Date DATETIME
);

-- Rows are copied to and from WrkNebikiWariate by the seven columns both have
-- MotoMID/SakiMID are bill slots 0-9, not line numbers
CREATE TABLE TblNebikiWariate (
    Nebiki_TenpoCD SMALLINT,
    Nebiki_UriageID INTEGER,
    Nebiki_MotoMID SMALLINT,
    Nebiki_SakiMID SMALLINT,
    Nebiki_DaiID INTEGER,
    Nebiki_Kingaku CURRENCY,
    Nebiki_Tax CURRENCY
);

-- The allocations of the visit being entered: emptied and refilled from TblNebikiWariate
-- whenever item entry opens
CREATE TABLE WrkNebikiWariate (
    Nebiki_TenpoCD SMALLINT,
    Nebiki_UriageID INTEGER,
    Nebiki_MotoMID SMALLINT,
    Nebiki_SakiMID SMALLINT,
    Nebiki_DaiID INTEGER,
    Nebiki_Kingaku CURRENCY,
    Nebiki_Tax CURRENCY
);

-- Empty lines are Null, never ''; the register sorts on ReziBun_Default, so True must be -1
CREATE TABLE TblReziBun (
    ReziBun_ID INTEGER NOT NULL,
    ReziBun_Title VARCHAR(255),
    ReziBun_Text1 VARCHAR(255),
    ReziBun_Text2 VARCHAR(255),
    ReziBun_Text3 VARCHAR(255),
    ReziBun_Text4 VARCHAR(255),
    ReziBun_Text5 VARCHAR(255),
    ReziBun_Default BOOLEAN NOT NULL DEFAULT 0,
    PRIMARY KEY (ReziBun_ID)
);

-- One row, SysRezi_ID = 1, replaced by delete and insert on each save
CREATE TABLE TblSysRezi (
    SysRezi_ID TINYINT,
    SysRezi_Date TINYINT,
    SysRezi_No TINYINT,
    SysRezi_Point TINYINT,
    SysRezi_Tantou TINYINT,
    SysRezi_Kingaku TINYINT,
    SysRezi_Tenpo TINYINT,
    SysRezi_Font TINYINT
);

-- Saved searches: 99 slots shared by every shop. Per slot one header row
-- (Kaisuu 0, Line 0), one row per pass (Line 0) and one row per condition line.
CREATE TABLE TblSurchJyouken (
    SurchJyouken_ID      SMALLINT NOT NULL,
    SurchJyouken_Kaisuu  SMALLINT NOT NULL,
    SurchJyouken_Line    SMALLINT NOT NULL,
    SurchJyouken_Title   VARCHAR(40),
    SurchJyouken_Raiten  SMALLINT,      -- 1 有, 2 無, 3 指定しない
    SurchJyouken_From    VARCHAR(10),   -- "YYYY/MM/DD"
    SurchJyouken_To      VARCHAR(10),   -- "YYYY/MM/DD"
    SurchJyouken_Month   SMALLINT,
    SurchJyouken_Kan     SMALLINT,      -- 1 間, 2 以上
    SurchJyouken_Itti    SMALLINT,      -- 1 一致する, 2 一致しない
    SurchJyouken_List    VARCHAR(255),
    PRIMARY KEY (SurchJyouken_ID, SurchJyouken_Kaisuu, SurchJyouken_Line)
);

-- The shown search result, one row per customer; ticked rows feed the direct mail.
CREATE TABLE WrkSurch (
    WSurch_ID         INTEGER,
    WSurch_Check      BOOLEAN NOT NULL DEFAULT 0,
    WSurch_Name       VARCHAR(255),
    WSurch_Kana       VARCHAR(255),
    WSurch_Tantou     VARCHAR(255),
    WSurch_TEL        VARCHAR(255),
    WSurch_OLD        SMALLINT,         -- Null when the age is unknown
    WSurch_FirstDate  DATETIME,
    WSurch_LastDate   DATETIME,
    WSurch_RaitenSuu  INTEGER,
    WSurch_Kingaku    CURRENCY,
    WSurch_Rireki     BOOLEAN NOT NULL DEFAULT 0,   -- -1/0: the list sorts on it
    WSurch_Point      INTEGER,
    WSurch_Zip        VARCHAR(255),
    WSurch_Address1   VARCHAR(255),
    WSurch_Address2   VARCHAR(255),
    WSurch_Mail       VARCHAR(255),
    WSurch_Renmei     SMALLINT,         -- 1 joint name, 2 not, 0 unset
    WSurch_Sort       INTEGER
);

-- No key: a customer may be selected several times under one group.
CREATE TABLE WrkUserSurch (
    WUserSurch_UserID  INTEGER,
    WUserSurch_Group   SMALLINT         -- 10000 base set, 0 visit panel, 1-24 kinds
);

CREATE TABLE WrkUserCount (
    WUserCount_ID  INTEGER
);

-- Results of the passes so far, kept for undo.
CREATE TABLE WrkUserCountBak (
    WUserCountBak_CntID   SMALLINT,
    WUserCountBak_UserID  INTEGER
);

CREATE TABLE WrkUserFirst (
    WUserFirst_UserID  INTEGER,
    WUserFirst_Date    DATETIME         -- a day, no time of day
);

CREATE TABLE WrkUserSum (
    WUserSum_UserID  INTEGER,
    WUserSum_Sum     INTEGER
);

-- Mail texts 1-99, one list for the whole installation.
CREATE TABLE TblMail (
    Mail_ID     SMALLINT NOT NULL,
    Mail_Title  VARCHAR(40),
    Mail_Text   TEXT,                   -- CR LF line ends; Null when empty
    PRIMARY KEY (Mail_ID)
);

-- Label-sheet layouts 1-99; lengths in millimetres on an upright A4 sheet.
CREATE TABLE TblTack (
    Tack_ID       INTEGER NOT NULL,
    Tack_Name     VARCHAR(40),
    Tack_MenSuu   SMALLINT,
    Tack_RetuSuu  SMALLINT,
    Tack_TMrg     FLOAT,
    Tack_DMrg     FLOAT,
    Tack_LMrg     FLOAT,
    Tack_RMrg     FLOAT,
    Tack_Height   FLOAT,
    Tack_Width    FLOAT,
    PRIMARY KEY (Tack_ID)
);

-- Joint-name groups, one row per member; name and reading repeated on every row.
CREATE TABLE TblFamily (
    Family_ID         INTEGER NOT NULL,
    Family_Rank       INTEGER NOT NULL,
    Family_Name       VARCHAR(40),
    Family_Kana       VARCHAR(40),
    Family_Tenpo      SMALLINT,         -- member's shop when it joined
    Family_User       INTEGER,
    Family_UserName1  VARCHAR(20),
    Family_UserName2  VARCHAR(20),
    Family_Keisyou    VARCHAR(14),
    Family_Zokugara   VARCHAR(14),
    PRIMARY KEY (Family_ID, Family_Rank)
);

-- Category summary and staff analysis rows.
CREATE TABLE WrkResult1 (
    Result1_Sort     INTEGER,           -- class * 100 + middle class
    Result1_Kei      SMALLINT,          -- 1 detail, 2 subtotal
    Result1_Dai      VARCHAR(255),
    Result1_Syou     VARCHAR(255),
    Result1_Suu      INTEGER,
    Result1_Kingaku  DOUBLE,
    Result1_Nebiki   DOUBLE,
    Result1_Hiritu   DOUBLE             -- a fraction, 1 = 100 %
);

-- Period and staff summary rows; heading-only rows leave the figures Null.
CREATE TABLE WrkResult2 (
    Result2_Kei        SMALLINT,        -- 1 detail, 2 total
    Result2_Sort       INTEGER,
    Result2_Hed        VARCHAR(255),
    Result2_GKin       CURRENCY,
    Result2_GNKin      CURRENCY,
    Result2_GTax       CURRENCY,
    Result2_GKei       CURRENCY,
    Result2_SKin       CURRENCY,
    Result2_SNKin      CURRENCY,
    Result2_STax       CURRENCY,
    Result2_SKei       CURRENCY,
    Result2_Kin        CURRENCY,
    Result2_Tax        CURRENCY,
    Result2_Goukei     CURRENCY,
    Result2_Hiritu     DOUBLE,
    Result2_Kyakusuu   INTEGER,
    Result2_Shinkisuu  INTEGER
);

-- Sales list and correction list lines.
CREATE TABLE WrkResult4 (
    Result4_Sort      INTEGER,
    Result4_UriageID  INTEGER,          -- 2147483647: the sale as it stands now
    Result4_Renban    INTEGER,          -- 100 on a subtotal row
    Result4_Date      DATETIME,
    Result4_User      INTEGER,
    Result4_UserName  VARCHAR(255),
    Result4_Tantou    VARCHAR(255),
    Result4_Koumoku   VARCHAR(255),
    Result4_Suu       INTEGER,
    Result4_Kingaku   CURRENCY
);

-- Indexes for the reads that grow with the years; the keys above serve the rest
-- (a sale's lines, a sale's carte, a staff member, an item).
-- The sales CSV reads a date range of every shop; the reports read one shop's range.
CREATE INDEX TblUriage_Date ON TblUriage (Uriage_Date, Uriage_TenpoCD);
-- The customer CSV counts each customer's settled visits, points and first and last days
-- from this index alone, without reading the sales; the visit history lists a customer's sales;
-- the triggers of TblUserRaiten count a customer's figures again from it alone; the search
-- reads its customers' sales by their keys from it alone.
CREATE INDEX TblUriage_User ON TblUriage (Uriage_TenpoCD, Uriage_User, Uriage_Rezi, Uriage_Point,
                                          Uriage_Date, Uriage_Goukei1, Uriage_Tax1, Uriage_ID);
-- The daily report reads the settled count of each customer of its range, in the order of the
-- member numbers, from this index alone.
CREATE INDEX TblUserRaiten_Suu ON TblUserRaiten (URaiten_TenpoCD, URaiten_User, URaiten_Suu);
-- The correction list reads the versions one shop archived in a range of days.
CREATE INDEX TblUriageTeisei_Date ON TblUriageTeisei (Teisei_TenpoCD, Teisei_Date);
-- The customer CSV counts the customers each one brought (紹介した人).
CREATE INDEX TblUser_Syoukai ON TblUser (User_Syoukai);
-- The kana pickers read a shop's customers whose reading starts with the typed kana
-- (LIKE matches through NOCASE, so only a NOCASE index serves it); with the member
-- number the index is also their order, so the first forty come without a sort.
CREATE INDEX TblUser_Kana ON TblUser (User_TenpoCD, User_Kana COLLATE NOCASE, User_ID);
-- The sales summaries read, for each sale of a range, only its lines that carry an allocated
-- discount: few of all lines, and the index alone answers.
CREATE INDEX TblUriageMeisai_Nebiki ON TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID,
                                                        UMeisai_GNebiki, UMeisai_GNebikiTax,
                                                        UMeisai_SNebiki, UMeisai_SNebikiTax)
    WHERE UMeisai_GNebiki <> 0 OR UMeisai_GNebikiTax <> 0 OR UMeisai_SNebiki <> 0 OR
          UMeisai_SNebikiTax <> 0;
-- The summary by main staff reads each customer's main staff without the customer's row.
CREATE INDEX TblUser_Tantou ON TblUser (User_TenpoCD, User_ID, User_Tantou);
-- The customer search narrows a shown result by sex, birthday, age, area, occupation or how
-- the customer found the shop over ranges of member numbers from this index alone.
CREATE INDEX TblUser_Kinds ON TblUser (User_TenpoCD, User_ID, User_Sex, User_Birth, User_Area,
                                       User_Job, User_Kikkake);
-- A product's stock and the item editors' "still in use" check read one item's lines; the
-- search reads the keys of the sales an item was sold in from it alone.
CREATE INDEX TblUriageMeisai_Item ON TblUriageMeisai (UMeisai_DID, UMeisai_TID, UMeisai_SID,
                                                      UMeisai_TenpoCD, UMeisai_ID);
CREATE INDEX TblUriageTeiseiMeisai_Item ON TblUriageTeiseiMeisai (TMeisai_DID, TMeisai_TID,
                                                                  TMeisai_SID);
-- A product's stock sums its movements; the product editor rewrites its opening row.
CREATE INDEX TblMove_Item ON TblMove (Move_DID, Move_TID, Move_SID);
-- Item entry copies a sale's discount allocations to its work table and back.
CREATE INDEX TblNebikiWariate_Sale ON TblNebikiWariate (Nebiki_TenpoCD, Nebiki_UriageID);
-- The commit looks up the sale's journal entry by its ID.
CREATE INDEX TblUriage_log_ID ON TblUriage_log (UriageLog_ID);
-- Deleting or renumbering a customer rewrites the customer's cartes.
CREATE INDEX TblKarute_User ON TblKarute (Karute_User);
-- A customer's save renames, and a deletion or renumbering moves, the customer's reservations.
CREATE INDEX TblYoyaku_User ON TblYoyaku (Yoyaku_User);
-- The customer screen lists the distinct values typed in each free item: with the member
-- number beside the value, one seek per value finds the next one, whatever the customers.
CREATE INDEX TblUser_Free1 ON TblUser (User_Free1, User_ID);
CREATE INDEX TblUser_Free2 ON TblUser (User_Free2, User_ID);
CREATE INDEX TblUser_Free3 ON TblUser (User_Free3, User_ID);

-- Every customer's figures counted from the sales, in TblUserRaiten's columns; read for one
-- customer and shop at a time (SQLite takes the condition into the grouping, through
-- TblUriage_User).
CREATE VIEW UserRaitenRecount AS SELECT Uriage_User, Uriage_TenpoCD, COUNT(*), MIN(Uriage_Date),
    MAX(Uriage_Date), COUNT(Uriage_Rezi),
    SUM(CASE WHEN Uriage_Rezi IS NOT NULL THEN ifnull(Uriage_Goukei1, 0) +
        ifnull(Uriage_Tax1, 0) ELSE 0 END),
    SUM(CASE WHEN Uriage_Rezi IS NOT NULL THEN ifnull(Uriage_Point, 0) ELSE 0 END),
    MIN(CASE WHEN Uriage_Rezi IS NOT NULL THEN Uriage_Date END),
    MAX(CASE WHEN Uriage_Rezi IS NOT NULL THEN Uriage_Date END)
    FROM TblUriage WHERE Uriage_User <> 0 GROUP BY Uriage_TenpoCD, Uriage_User;
-- TblUserRaiten follows every write of TblUriage. A new sale adds itself to its customer's
-- figures; a changed or deleted sale has its customer's figures (before and after the change)
-- counted again from that customer's sales alone, through TblUriage_User.
CREATE TRIGGER TblUriage_RaitenInsert AFTER INSERT ON TblUriage WHEN NEW.Uriage_User <> 0
BEGIN
    INSERT INTO TblUserRaiten VALUES (NEW.Uriage_User, NEW.Uriage_TenpoCD, 1, NEW.Uriage_Date,
        NEW.Uriage_Date, NEW.Uriage_Rezi IS NOT NULL,
        CASE WHEN NEW.Uriage_Rezi IS NOT NULL THEN ifnull(NEW.Uriage_Goukei1, 0) +
            ifnull(NEW.Uriage_Tax1, 0) ELSE 0 END,
        CASE WHEN NEW.Uriage_Rezi IS NOT NULL THEN ifnull(NEW.Uriage_Point, 0) ELSE 0 END,
        CASE WHEN NEW.Uriage_Rezi IS NOT NULL THEN NEW.Uriage_Date END,
        CASE WHEN NEW.Uriage_Rezi IS NOT NULL THEN NEW.Uriage_Date END)
    ON CONFLICT (URaiten_User, URaiten_TenpoCD) DO UPDATE SET
        URaiten_Uriage = URaiten_Uriage + 1,
        URaiten_UriageFirst = CASE WHEN URaiten_UriageFirst IS NULL OR
            excluded.URaiten_UriageFirst < URaiten_UriageFirst THEN excluded.URaiten_UriageFirst
            ELSE URaiten_UriageFirst END,
        URaiten_UriageLast = CASE WHEN URaiten_UriageLast IS NULL OR
            excluded.URaiten_UriageLast > URaiten_UriageLast THEN excluded.URaiten_UriageLast
            ELSE URaiten_UriageLast END,
        URaiten_Suu = URaiten_Suu + excluded.URaiten_Suu,
        URaiten_Kingaku = URaiten_Kingaku + excluded.URaiten_Kingaku,
        URaiten_Point = URaiten_Point + excluded.URaiten_Point,
        URaiten_First = CASE WHEN URaiten_First IS NULL OR
            excluded.URaiten_First < URaiten_First THEN excluded.URaiten_First
            ELSE URaiten_First END,
        URaiten_Last = CASE WHEN URaiten_Last IS NULL OR
            excluded.URaiten_Last > URaiten_Last THEN excluded.URaiten_Last
            ELSE URaiten_Last END;
END;
-- Member 0 (a walk-in) has no kept figures: a walk-in's sale changed wakes nothing, and a
-- sale moved from or to member 0 counts again only the member's side (each statement's own
-- guard is on OLD or NEW alone, so SQLite skips it before it reads a row).
CREATE TRIGGER TblUriage_RaitenUpdate AFTER UPDATE OF Uriage_TenpoCD, Uriage_User, Uriage_Date,
    Uriage_Rezi, Uriage_Goukei1, Uriage_Tax1, Uriage_Point ON TblUriage
    WHEN OLD.Uriage_User <> 0 OR NEW.Uriage_User <> 0
BEGIN
    DELETE FROM TblUserRaiten WHERE OLD.Uriage_User <> 0 AND URaiten_User = OLD.Uriage_User AND
        URaiten_TenpoCD = OLD.Uriage_TenpoCD;
    INSERT INTO TblUserRaiten SELECT * FROM UserRaitenRecount
        WHERE OLD.Uriage_User <> 0 AND Uriage_TenpoCD = OLD.Uriage_TenpoCD AND
            Uriage_User = OLD.Uriage_User;
    -- A sale moved to another customer or shop: the figures it joined.
    DELETE FROM TblUserRaiten WHERE NEW.Uriage_User <> 0 AND URaiten_User = NEW.Uriage_User AND
        URaiten_TenpoCD = NEW.Uriage_TenpoCD AND (NEW.Uriage_TenpoCD IS NOT OLD.Uriage_TenpoCD OR
        NEW.Uriage_User IS NOT OLD.Uriage_User);
    INSERT INTO TblUserRaiten SELECT * FROM UserRaitenRecount
        WHERE NEW.Uriage_User <> 0 AND Uriage_TenpoCD = NEW.Uriage_TenpoCD AND
            Uriage_User = NEW.Uriage_User AND
            (NEW.Uriage_TenpoCD IS NOT OLD.Uriage_TenpoCD OR NEW.Uriage_User IS NOT OLD.Uriage_User);
END;
CREATE TRIGGER TblUriage_RaitenDelete AFTER DELETE ON TblUriage WHEN OLD.Uriage_User <> 0
BEGIN
    DELETE FROM TblUserRaiten WHERE URaiten_User = OLD.Uriage_User AND
        URaiten_TenpoCD = OLD.Uriage_TenpoCD;
    INSERT INTO TblUserRaiten SELECT * FROM UserRaitenRecount
        WHERE Uriage_TenpoCD = OLD.Uriage_TenpoCD AND Uriage_User = OLD.Uriage_User;
END;

-- The mark of the program's own additions above: 'LS' (0x4C53) in the high half, the level of
-- the additions in the low half, raised with every change to them. A file without a mark
-- (0) was made before marks, by an earlier version; a file of a higher level by a later one,
-- which this program refuses rather than open.
PRAGMA application_id = 1280507905;  -- 0x4C530001: level 1
