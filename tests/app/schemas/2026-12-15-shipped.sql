-- Rows that ship in a new Lumisalo.mdb.

-- The one settings row. Shop code 1, no sale given out yet, amounts rounded down to the yen.
-- Backup drive left blank until the owner picks one on the settings screen.
INSERT INTO TblSystem (
    System_ID,
    System_ShopName, System_ShopAddress1, System_ShopAddress2,
    System_ShopTEL, System_ShopFAX, System_ShopMail,
    System_Tax, System_PointKansan,
    System_POP3, System_SMTP, System_MailUser, System_MailPath,
    System_Tenpo, System_NebikiDefault,
    System_FreeName1, System_FreeName2, System_FreeName3,
    System_Cycle, System_NebikiKeta,
    System_Staff, System_Gizyutusya, System_Simebi, System_Sairai,
    System_TimeK, System_PointPrint, System_PrintTaxK, System_NebikiSyori,
    System_BackUp, System_UriageSimei, System_UMeisaiSimei,
    System_UriageID, System_PicDir,
    System_GTaxK, System_STaxK, System_DTaxK, System_AutoReziPrint
) VALUES (
    1,
    NULL, NULL, NULL,
    NULL, NULL, NULL,
    10, 0,
    NULL, NULL, NULL, NULL,
    1, 0,
    NULL, NULL, NULL,
    5, 1,
    0, 0, 0, 0,
    0, 0, 0, 0,
    '', 0, 0,
    0, NULL,
    0, 0, 0, 0
);

-- Menu page 1: the five main buttons
INSERT INTO TblMenuItem (SwitchboardID, ItemNumber, ItemText, Command, Argument) VALUES
    (1, 0, 'メインメニュー', 0, NULL),
    (1, 1, '売上・カルテ登録', 2, 'frmUketuke'),
    (1, 2, 'ＤＭ発行・メール送信', 2, 'frmKokyakuSurch'),
    (1, 3, '集計表・グラフ', 1, '2'),
    (1, 4, '初期登録・特殊処理', 1, '3'),
    (1, 5, '終了', 6, NULL);

-- Page 2: reports
INSERT INTO TblMenuItem (SwitchboardID, ItemNumber, ItemText, Command, Argument) VALUES
    (2, 0, '集計表・グラフ', 0, NULL),
    (2, 1, '分類１別売上集計表', 2, 'frmGijyutu'),
    (2, 2, '分類２別売上集計表', 2, 'frmSyou'),
    (2, 3, '日別売上集計表', 2, 'frmDay'),
    (2, 4, '月別売上集計表', 2, 'frmMonth'),
    (2, 5, '来店時間別売上集計表', 2, 'frmTime'),
    (2, 6, '曜日別売上集計表', 2, 'frmWeekly'),
    (2, 7, '担当者別売上明細表', 2, 'frmTantouM'),
    (2, 8, '担当者別売上分析表', 2, 'frmTan'),
    (2, 9, '前年対比売上集計表', 2, 'frmResult3'),
    (2, 10, '売上一覧表', 2, 'frmResult4'),
    (2, 11, '売上訂正一覧表', 2, 'frmTeisei'),
    (2, 12, '売上日報', 2, 'frmUriageNippou'),
    (2, 21, 'メインメニューへ戻る', 1, '1');

-- Page 3: masters 1-12; special tasks from 15 so they start a column of their own
INSERT INTO TblMenuItem (SwitchboardID, ItemNumber, ItemText, Command, Argument) VALUES
    (3, 0, '初期登録・特殊処理', 0, NULL),
    (3, 1, 'お客様登録', 2, 'frmUser'),
    (3, 2, '担当者登録', 2, 'frmTantou'),
    (3, 3, '分類登録', 2, 'frmBunrui'),
    (3, 4, '分類１メニュー登録', 2, 'frmGizyutu'),
    (3, 5, '分類２登録', 2, 'frmSyouhin'),
    (3, 6, '来店動機・値引登録', 2, 'frmNebiki'),
    (3, 7, '地域登録', 2, 'frmArea'),
    (3, 8, '職業登録', 2, 'frmJob'),
    (3, 9, 'きっかけ登録', 2, 'frmKikkake'),
    (3, 10, 'レシート文面登録', 2, 'frmReziBun'),
    (3, 11, 'メール文面登録', 2, 'frmMail'),
    (3, 12, 'システムマスタ', 2, 'frmSystem'),
    (3, 15, 'マスターデータ出力', 2, 'frmMasterOut'),
    (3, 16, '売上データ出力', 3, '1'),
    (3, 17, 'データ復旧', 2, 'frmRestore'),
    (3, 18, 'ソフト名変更', 2, 'frmAppTitle'),
    (3, 21, 'メインメニューへ戻る', 1, '1');

-- Supplier 0 stands for no supplier: products kept on 分類２登録 carry it, and the
-- product export lists only products whose supplier has a row.
INSERT INTO tblSiiresaki (Siiresaki_ID, Siiresaki_Name) VALUES (0, '');

INSERT INTO TblDaiBunrui (DBunrui_DID, DBunrui_Name) VALUES
    (1, '分類１'),
    (2, '分類２'),
    (3, '来店動機・値引');

-- Twenty middle classes for each first-level class, to rename on 分類登録.
-- 4 and 5 carry the register's whole-bill discounts of 分類１ and 分類２.
INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name, TBunrui_Sort) VALUES
    (1, 1, 'カット', 1),
    (1, 2, 'カラー', 2),
    (1, 3, 'パーマ', 3),
    (1, 4, 'ストレート', 4),
    (1, 5, 'トリートメント', 5),
    (1, 6, 'ヘッドスパ', 6),
    (1, 7, 'セット', 7),
    (1, 8, 'ブロー', 8),
    (1, 9, 'シャンプー', 9),
    (1, 10, '縮毛矯正', 10),
    (1, 11, '着付け', 11),
    (1, 12, 'メイク', 12),
    (1, 13, 'エステ', 13),
    (1, 14, 'ネイル', 14),
    (1, 15, 'まつげ', 15),
    (1, 16, '顔そり', 16),
    (1, 17, 'ヘアケア', 17),
    (1, 18, 'キッズ', 18),
    (1, 19, 'オプション', 19),
    (1, 20, 'その他', 20),
    (2, 1, 'シャンプー', 1),
    (2, 2, 'トリートメント', 2),
    (2, 3, 'スタイリング剤', 3),
    (2, 4, 'ヘアカラー剤', 4),
    (2, 5, '育毛剤', 5),
    (2, 6, '化粧品', 6),
    (2, 7, 'スキンケア', 7),
    (2, 8, 'ボディケア', 8),
    (2, 9, 'ネイル用品', 9),
    (2, 10, 'アクセサリー', 10),
    (2, 11, 'ブラシ・コーム', 11),
    (2, 12, 'ドライヤー', 12),
    (2, 13, 'ヘアアイロン', 13),
    (2, 14, 'サプリメント', 14),
    (2, 15, 'ギフト', 15),
    (2, 16, '回数券', 16),
    (2, 17, '雑貨', 17),
    (2, 18, '衣料', 18),
    (2, 19, '書籍', 19),
    (2, 20, 'その他', 20),
    (3, 1, '紹介割引', 1),
    (3, 2, '学生割引', 2),
    (3, 3, '会員割引', 3),
    (3, 4, '誕生日割引', 4),
    (3, 5, 'クーポン割引', 5),
    (3, 6, '回数券割引', 6),
    (3, 7, '平日割引', 7),
    (3, 8, '再来割引', 8),
    (3, 9, '家族割引', 9),
    (3, 10, 'スタッフ割引', 10),
    (3, 11, 'チラシ', 11),
    (3, 12, 'ホームページ', 12),
    (3, 13, '雑誌', 13),
    (3, 14, '紹介', 14),
    (3, 15, '通りがかり', 15),
    (3, 16, 'ＳＮＳ', 16),
    (3, 17, '看板', 17),
    (3, 18, 'ＤＭ', 18),
    (3, 19, '電話予約', 19),
    (3, 20, 'その他', 20),
    (4, 1, '分類１割引', 1),
    (5, 1, '分類２割引', 1);

-- Column names offered by the sales CSV export
INSERT INTO TblUriageCsv (UriageCsv_ID, UriageCsv_No, UriageCsv_Name) VALUES
    (1, 1, '売上番号'),
    (1, 2, '来店日時'),
    (1, 3, '会員番号'),
    (1, 4, 'お客様名'),
    (1, 5, '主担当'),
    (1, 6, '主担当指名有無'),
    (1, 7, '項目名'),
    (1, 8, '項目担当'),
    (1, 9, '項目担当指名有無'),
    (1, 10, '数量'),
    (1, 11, '単価'),
    (1, 12, '金額'),
    (1, 13, '消費税'),
    (1, 14, '金額合計'),
    (1, 15, '消費税合計');

-- Receipt options: everything printed, the visit's date and time, the main staff,
-- the cash part, 明朝.
INSERT INTO TblSysRezi (SysRezi_ID, SysRezi_Date, SysRezi_No, SysRezi_Point, SysRezi_Tantou,
    SysRezi_Kingaku, SysRezi_Tenpo, SysRezi_Font) VALUES (1, 0, 0, 0, 0, 0, 0, 0);

-- One receipt message, the default (True is -1), for the shop to reword.
INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Text1, ReziBun_Text2, ReziBun_Text3,
    ReziBun_Text4, ReziBun_Text5, ReziBun_Default) VALUES
    (1, 'ご来店のお礼', '本日はご来店いただき', '誠にありがとうございました。',
     'またのご来店を心より', 'お待ちしております。', NULL, -1);
