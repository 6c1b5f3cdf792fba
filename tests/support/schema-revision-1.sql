-- A workshop database of revision 1 of the schema (the one without the table DBRev), with rows in every
-- table: what the upgrade tests bring up to date on each engine. Never change what it makes; a schema
-- change is a new revision, which the tests reach by upgrading from this one.
--
-- Written once for both engines; the loader (revisionone.cpp) fills in the few things that differ:
--   {Text}, {Memo}, {Integer}, {BigInt}, {Float}, {Currency}, {Boolean}, {DateTime}, {Blob}
--       a column of that field type, as the engine's dialect declares it;
--   {AutoInc}
--       an autonumber key column, with the statements the dialect puts around its table;
--   X'…'
--       a blob constant (on PostgreSQL written as decode('…', 'hex'));
--   a line "-- server only" before a statement
--       the statement runs on PostgreSQL alone (a database file keeps its pictures as files).
-- Statements end with ";" at the end of a line. Money is stored as its raw value (units of 1/10000),
-- dates as "YYYY-MM-DDTHH:MM:SS", yes/no as 0 and 1.

CREATE TABLE Clnt (ClntID {AutoInc}, Nm {Text}, INN {Text}, OGRN {Text}, Adr {Text}, Tel {Text},
    Eml {Text}, slf {Integer} NOT NULL, WWW {Text}, AddDate {DateTime});
CREATE TABLE DvcTp (DvcTpID {AutoInc}, DvcTpNm {Text});
CREATE TABLE Brnd (BrndID {AutoInc}, BrndNm {Text});
CREATE TABLE Unt (UntID {AutoInc}, UntNm {Text});
CREATE TABLE Sts (StsID {Integer} PRIMARY KEY NOT NULL, StsNm {Text});
CREATE TABLE ServTp (ServTpID {AutoInc}, Nm {Text}, Code {Text}, Loss {Float});
CREATE TABLE TMC (TMCID {AutoInc}, TMCArt {Text}, TMCNm {Text}, UpID {Integer} NOT NULL,
    IsFld {Integer} NOT NULL, Dsc {Text}, Unt {Integer} REFERENCES Unt (UntID), Ratio {Float},
    ClsID {Integer});
CREATE TABLE Wrk (WrkID {AutoInc}, WrkNm {Text}, WrkPrc {Float}, UpID {Integer} NOT NULL,
    IsFld {Integer} NOT NULL, WrkArt {Text});
CREATE TABLE Dvc (DvcID {AutoInc}, Dt {DateTime}, N {Text}, ClntNm {Text}, ClntTel {Text}, ClntAdr {Text},
    ClntEml {Text}, DvcNm {Text}, DmgNm {Memo}, Nts {Memo}, LSts {Integer} NOT NULL REFERENCES Sts (StsID),
    Wrnt {Integer}, DvcTp {Integer} REFERENCES DvcTp (DvcTpID), Brnd {Integer} REFERENCES Brnd (BrndID),
    PNts {Memo}, WrntBgn {DateTime}, WrntEnd {DateTime}, ODt {DateTime},
    ServTp {Integer} REFERENCES ServTp (ServTpID));
CREATE TABLE TMCDoc (TMCDocID {AutoInc}, Dvc {Integer} REFERENCES Dvc (DvcID) ON DELETE CASCADE,
    Dt {DateTime}, N {Text}, Nts {Memo}, _Dt {DateTime}, _Usr {Text});
CREATE TABLE TMCMv (TMCMvID {AutoInc}, TMC {Integer} NOT NULL REFERENCES TMC (TMCID),
    TMCDoc {Integer} NOT NULL REFERENCES TMCDoc (TMCDocID) ON DELETE CASCADE, IQnt {Float}, IBQnt {Float},
    Loss {Float}, Qnt {Float}, BQnt {Float}, InArt {Float}, Nts {Text}, PrcOut {Float}, PrcIn {Float},
    CurPrcIn {Currency}, Dsc {Integer}, _Dt {DateTime}, _Usr {Text});
CREATE TABLE DvcWrk (DvcWrkID {AutoInc}, Dvc {Integer} NOT NULL REFERENCES Dvc (DvcID) ON DELETE CASCADE,
    Wrk {Integer} NOT NULL REFERENCES Wrk (WrkID), Prc {Currency}, Qnt {Float}, Foto {Boolean} NOT NULL,
    Cntnt {Text}, Nts {Text}, Dsc {Integer}, _Dt {DateTime}, _Usr {Text});
CREATE TABLE Csh (CshID {AutoInc}, Dvc {Integer} REFERENCES Dvc (DvcID) ON DELETE CASCADE,
    TMCMv {Integer} REFERENCES TMCMv (TMCMvID) ON DELETE CASCADE,
    DvcWrk {Integer} REFERENCES DvcWrk (DvcWrkID) ON DELETE CASCADE, Dt {DateTime}, Amt {Currency},
    Nts {Text}, _Dt {DateTime}, _Usr {Text});
CREATE TABLE Cfg (CfgID {AutoInc}, Data {Memo}, DocCntr {BigInt});
CREATE TABLE DBInfo (DBVer {Text}, UChk {Blob}, UChkDt {DateTime});
-- server only
CREATE TABLE Foto (Book {Text} NOT NULL, RowKey {BigInt} NOT NULL, Data {Blob} NOT NULL,
    PRIMARY KEY (Book, RowKey));

CREATE INDEX ix_Clnt_slf ON Clnt(slf);
CREATE INDEX ix_TMC_UpID ON TMC(UpID);
CREATE INDEX ix_TMC_Unt ON TMC(Unt);
CREATE INDEX ix_Wrk_UpID ON Wrk(UpID);
CREATE INDEX ix_Dvc_List ON Dvc(Dt, N, ClntNm, ClntTel, ServTp);
CREATE INDEX ix_Dvc_N ON Dvc(N);
CREATE INDEX ix_Dvc_ServTp ON Dvc(ServTp);
CREATE INDEX ix_Dvc_LSts ON Dvc(LSts);
CREATE INDEX ix_Dvc_DvcTp ON Dvc(DvcTp);
CREATE INDEX ix_Dvc_Brnd ON Dvc(Brnd);
CREATE INDEX ix_TMCDoc_Dvc ON TMCDoc(Dvc);
CREATE INDEX ix_TMCMv_TMCDoc ON TMCMv(TMCDoc);
CREATE INDEX ix_TMCMv_TMC ON TMCMv(TMC);
CREATE INDEX ix_DvcWrk_Dvc ON DvcWrk(Dvc);
CREATE INDEX ix_DvcWrk_Wrk ON DvcWrk(Wrk);
CREATE INDEX ix_Csh_Dvc ON Csh(Dvc);
CREATE INDEX ix_Csh_TMCMv ON Csh(TMCMv);
CREATE INDEX ix_Csh_DvcWrk ON Csh(DvcWrk);
CREATE INDEX ix_Csh_Dt ON Csh(Dt);

INSERT INTO Sts (StsID, StsNm) VALUES (1, 'Принят'), (2, 'В работе'), (3, 'Ожидает материал'),
    (4, 'Готов'), (5, 'Выдан'), (6, 'Отказ');
INSERT INTO Clnt (ClntID, Nm, INN, OGRN, Adr, Tel, Eml, slf, WWW, AddDate) VALUES
    (1, 'Ювелирная мастерская «Аметист»', '7701234567', '1027700132195', 'Москва, ул. Пятницкая, 12',
        '+7 495 123-45-67', 'info@ametist.example', 1, 'ametist.example', NULL),
    (2, 'Иванова Мария Петровна', NULL, NULL, 'Тверская, 5 – 17', '8 916 555-12-34', NULL, 0, NULL,
        '2018-05-14T00:00:00'),
    (5, 'O''Brien & Co', NULL, NULL, NULL, NULL, 'obrien@example.org', 0, NULL, '2018-06-01T00:00:00');
INSERT INTO DvcTp (DvcTpID, DvcTpNm) VALUES (1, 'Кольцо'), (2, 'Серьги');
INSERT INTO Brnd (BrndID, BrndNm) VALUES (1, 'Sokolov'), (3, 'Адамас');
INSERT INTO Unt (UntID, UntNm) VALUES (1, 'г'), (2, 'шт'), (3, 'кар');
INSERT INTO ServTp (ServTpID, Nm, Code, Loss) VALUES (1, 'Ремонт', 'Р', 2.5), (2, 'Изготовление', 'И', 7);
INSERT INTO TMC (TMCID, TMCArt, TMCNm, UpID, IsFld, Dsc, Unt, Ratio, ClsID) VALUES
    (1, NULL, 'ДМ', 0, 1, NULL, NULL, NULL, -3),
    (2, NULL, 'ДК', 0, 1, NULL, NULL, NULL, -2),
    (3, NULL, 'Изделия', 0, 1, NULL, NULL, NULL, -1),
    (4, NULL, 'Золото', 1, 1, 'папка', NULL, NULL, NULL),
    (5, 'Au585', 'Золото 585', 4, 0, NULL, 1, 0.585, NULL),
    (6, 'Br-01', 'Бриллиант 0,05 кар', 2, 0, 'Кр57', 3, 0.2, NULL),
    (7, NULL, 'Цепочка', 3, 0, NULL, 2, NULL, NULL);
INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld, WrkArt) VALUES
    (1, 'Ремонт', NULL, 0, 1, NULL),
    (2, 'Пайка', 450.5, 1, 0, 'П-1'),
    (3, 'Изготовление по эскизу', 12000, 0, 0, 'И-7');
INSERT INTO Dvc (DvcID, Dt, N, ClntNm, ClntTel, ClntAdr, ClntEml, DvcNm, DmgNm, Nts, LSts, Wrnt, DvcTp, Brnd,
    PNts, WrntBgn, WrntEnd, ODt, ServTp) VALUES
    (1, '2018-05-14T00:00:00', '000001', 'Иванова Мария Петровна', '8 916 555-12-34', 'Тверская, 5 – 17',
        NULL, 'Кольцо обручальное', 'трещина', 'Срочно.
Позвонить до 18:00', 5, 30, 1, 1, NULL, '2018-05-20T00:00:00', '2018-06-19T00:00:00',
        '2018-05-20T00:00:00', 1),
    (2, '2018-06-01T00:00:00', '000002', 'O''Brien & Co', NULL, NULL, 'obrien@example.org', 'Серьги', NULL,
        NULL, 2, NULL, 2, 3, 'эскиз согласован', NULL, NULL, NULL, 2),
    (4, '2018-06-02T00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL,
        NULL, NULL, NULL, NULL);
INSERT INTO TMCDoc (TMCDocID, Dvc, Dt, N, Nts, _Dt, _Usr) VALUES
    (1, 1, '2018-05-14T00:00:00', 'S-000001', NULL, NULL, NULL),
    (2, 2, '2018-06-01T00:00:00', 'S-000002', 'лом', '2018-06-01T10:15:00', 'admin');
INSERT INTO TMCMv (TMCMvID, TMC, TMCDoc, IQnt, IBQnt, Loss, Qnt, BQnt, InArt, Nts, PrcOut, PrcIn, CurPrcIn,
    Dsc, _Dt, _Usr) VALUES
    (1, 5, 1, 3.25, 1.9, 2.5, 3.25, 1.9, 1.85, 'лом кольца', 3200.75, NULL, 32000000, NULL, NULL, NULL),
    (2, 6, 2, 2, 0.4, NULL, 2, 0.4, 0.4, 'камни без сколов', NULL, 1500, NULL, 10, NULL, NULL),
    (3, 7, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2018-06-01T10:16:30', 'admin');
INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto, Cntnt, Nts, Dsc, _Dt, _Usr) VALUES
    (1, 1, 2, 4505000, 1, 0, '585', NULL, NULL, NULL, NULL),
    (2, 2, 3, 120000000, 2, 1, '750', 'по эскизу заказчика', 5, NULL, NULL),
    (3, 2, 2, 0, 0.5, 0, NULL, NULL, NULL, NULL, NULL);
INSERT INTO Csh (CshID, Dvc, TMCMv, DvcWrk, Dt, Amt, Nts, _Dt, _Usr) VALUES
    (1, 1, NULL, NULL, '2018-05-14T11:30:00', 10000000, 'аванс', NULL, NULL),
    (2, NULL, 1, NULL, '2018-05-20T16:05:12', -6401500, 'за металл', NULL, NULL),
    (3, NULL, NULL, 2, '2018-06-01T12:00:00', 240000000, NULL, NULL, NULL),
    (4, NULL, NULL, NULL, '2018-06-03T09:00:00', -15000000, 'аренда', NULL, NULL),
    (5, 2, NULL, 3, '2018-06-03T09:30:00', 1, 'две ссылки', NULL, NULL);
INSERT INTO Cfg (CfgID, Data, DocCntr) VALUES (1, '[Numbering]
Mask=000000
', 3);
INSERT INTO DBInfo (DBVer, UChk, UChkDt) VALUES ('20180427', X'789c0b492d2e0100045d01c1',
    '2018-06-03T08:00:00');
-- server only
INSERT INTO Foto (Book, RowKey, Data) VALUES ('WrkImg', 3, X'ffd8ffe000104a464946000101'),
    ('MatImg', 6, X'ffd8ffd9');
