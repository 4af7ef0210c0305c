#!/usr/bin/env bash
# Writes sample/: the sample settings, host list and simulated service that
# scripts/run.sh copies into build/sample. The texts below are UTF-8; every file
# is written CP932 with CR LF. "@SAMPLE@" and "@HIDETERM@" stand for paths that
# run.sh fills in. Rerun after editing: bash tools/make_sample.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=sample
rm -rf "$out"
mkdir -p "$out"

# put <path under sample/>: stdin (UTF-8, LF) -> CP932, CR LF
put() {
  mkdir -p "$(dirname "$out/$1")"
  iconv -f UTF-8 -t CP932 | sed 's/$/\r/' > "$out/$1"
}

# Password0 is "sample" scrambled (each byte moved 47 places within "!".."~").
put windows/Marvoli.INI <<'EOF'
[Marvoli]
App=26/12/01
Version=1.17
HideTerm=@HIDETERM@
HideTermExec=1
LOGFileFolder=@SAMPLE@/logs/
UploadFileFolder=@SAMPLE@/upload/
DownloadFileFolder=@SAMPLE@/download/
PADFile=PAD.TXT
PADAnalDisp=no
MailDelete=no
BMail=yes
NewsRead=no
PilotMenuCount=1
[IDList]
Count=1
Name0=太郎
ID0=ABC01234
Password0=D2>A=6
Mail0=Mail
[NIFObject]
Count=8
0=メール
1=お知らせ
2=太郎の課金情報
3=テストフォーラム
4=パソコンフォーラム
5=花子のパティオ
6=花子のＨＰ
7=クリップ_経済
[メール]
Kind=General
Service=メール
Access=A
RoundService=yes
LogFile=Mail
[お知らせ]
Kind=General
Service=お知らせ
Access=A
RoundService=no
LogFile=NEWS
[太郎の課金情報]
Kind=General
Service=課金情報
Access=A
RoundService=no
LogFile=U0BILL.LOG
Id=ABC01234
User=太郎
[テストフォーラム]
Kind=Forum
Id=FTEST
LogBase=FTEST
Handle=たろう
Folder=yes
Access=A
MES1Access=A
MES2Access=A
MES3Access=A
LIB1Access=A
[パソコンフォーラム]
Kind=Forum
Id=FPC
LogBase=FPC
Handle=たろう
Folder=yes
Access=A
MES1Access=A
LIB1Access=A
[花子のパティオ]
Kind=Patio
Id=XYZ00001
LogFile=HANA
Password=ppw
Handle=たろう
Access=A
[花子のＨＰ]
Kind=HP
Id=XYZ00001
Password=hpw
LogFileName=HANA.LOG
FolderName=@SAMPLE@/logs/HP/
[クリップ_経済]
Kind=General
Service=クリッピングサービス
User=太郎
Access=A
NIFTYFolder=1
NIFTYFolderName=経済
LogFile=U0CLIP1
GetDay=7
Key1=株価
[AccessPatern]
Count=1
0=いつもの巡回
[AccessPatern_いつもの巡回]
Count=8
0=メール
1=お知らせ
2=テストフォーラム
3=パソコンフォーラム
4=花子のパティオ
5=花子のＨＰ
6=クリッピングサービス
7=課金情報
[AutoPilotList]
Count=1
0=毎日の巡回
[AutoPilot_毎日の巡回]
RoundList=いつもの巡回
Host=Marvoli
NIFId=太郎
PAD=yes
AutoLOGOFF=yes
Menu=yes
EOF

put windows/HideTerm.INI <<'EOF'
[HostList]
Marvoli=1
[Marvoli]
ScriptFile=Marvoli.scr
SimService=@SAMPLE@/service
EOF

# A forum message and a mail for the first session.
put upload/PAD.TXT <<'EOF'
*GO FTEST
*MES 3
*SAY
SUB:はじめまして
サンプルからの書き込みです。
/E
*MAIL
TO:XYZ00001
SUB:こんにちは
サンプルからのメールです。
/E
EOF
mkdir -p "$out/logs" "$out/download" "$out/home" "$out/dde"
touch "$out/logs/.keep" "$out/download/.keep" "$out/home/.keep" "$out/dde/.keep"

# The simulated service.
put service/members.txt <<'EOF'
ABC01234	sample	太郎
XYZ00001	hanako	花子
EOF
put service/forums/FTEST/forum.txt <<'EOF'
テストフォーラム
EOF
put service/forums/FTEST/news.txt <<'EOF'
テストフォーラムへようこそ。
今月は会議室を一つ増やしました。
EOF
put service/forums/FTEST/rooms.txt <<'EOF'
1	雑談の部屋
2	質問の部屋
3	自己紹介
EOF
put service/forums/FTEST/mes1.txt <<'EOF'
@1	XYZ00001	はなこ	26/12/18	寒くなりましたね
今朝は霜がおりていました。
@2	XYZ00002	じろう	26/12/19	Re: 寒くなりましたね
こちらは雪です。
@3	XYZ00001	はなこ	26/12/20	年末の予定
みなさんは年末どう過ごしますか。
EOF
put service/forums/FTEST/mes2.txt <<'EOF'
@1	XYZ00002	じろう	26/12/15	設定の仕方
巡回の設定がわかりません。
EOF
put service/forums/FTEST/mes3.txt <<'EOF'
EOF
put service/forums/FTEST/libs.txt <<'EOF'
1	便利なツール
EOF
put service/forums/FTEST/lib1.txt <<'EOF'
@1	XYZ00002	26/11/02	BIN	12	CALC.LZH	電卓ツール
簡単な電卓です。
@2	XYZ00001	26/12/19	TXT	3	MEMO.TXT	メモの書き方
メモの書き方をまとめました。
EOF
put service/forums/FTEST/lib1/CALC.LZH <<'EOF'
(電卓ツールの中身)
EOF
put service/forums/FTEST/lib1/MEMO.TXT <<'EOF'
メモは短く書きましょう。
EOF
put service/forums/FPC/forum.txt <<'EOF'
パソコンフォーラム
EOF
put service/forums/FPC/news.txt <<'EOF'
パソコンフォーラムです。
EOF
put service/forums/FPC/rooms.txt <<'EOF'
1	なんでも相談
EOF
put service/forums/FPC/mes1.txt <<'EOF'
@1	XYZ00002	じろう	26/12/21	メモリの増設
メモリを増やしたら速くなりました。
EOF
put service/forums/FPC/libs.txt <<'EOF'
1	ドライバ
EOF
put service/forums/FPC/lib1.txt <<'EOF'
@1	XYZ00002	26/12/10	BIN	5	DRV.LZH	表示ドライバ
新しい表示ドライバです。
EOF
put service/forums/FPC/lib1/DRV.LZH <<'EOF'
(ドライバ)
EOF
put service/patios/XYZ00001/patio.txt <<'EOF'
ppw
花子のパティオ
EOF
put service/patios/XYZ00001/news.txt <<'EOF'
花子のパティオへようこそ。
EOF
put service/patios/XYZ00001/rooms.txt <<'EOF'
1	おしゃべり
EOF
put service/patios/XYZ00001/mes1.txt <<'EOF'
@1	XYZ00001	はなこ	26/12/20	今週の話題
何でも書いてください。
EOF
put service/hp/XYZ00001/hp.txt <<'EOF'
hpw
EOF
put service/hp/XYZ00001/mes.txt <<'EOF'
@1	XYZ00001	はなこ	26/12/19	日記
今日は晴れでした。
EOF
put service/mail/ABC01234.txt <<'EOF'
@1	XYZ00001	花子	26/12/20	お元気ですか
先日はありがとうございました。
@2	XYZ00002	次郎	26/12/21	資料
資料を送ります。
EOF
put service/notices.txt <<'EOF'
@1	INFO	事務局	26/12/01	年末年始のお知らせ
年末年始も休まず営業します。
@2	INFO	事務局	26/12/20	料金改定のお知らせ
来年から料金が変わります。
EOF
put service/clip/ABC01234.txt <<'EOF'
FOLDER	経済	7	12
EXPR	株価
EOF
put service/clip/ABC01234/経済.txt <<'EOF'
@1	NEWS	毎日新聞	26/12/21	株価が続伸
東京株式市場で株価が続伸しました。
EOF
put service/bills/ABC01234.txt <<'EOF'
ご利用料金のお知らせ
　１２月分　　　　　１，２００円
EOF
put service/profiles/XYZ00001.txt <<'EOF'
花子です。よろしくお願いします。
EOF
put service/other.txt <<'EOF'
その他のサービスの画面です。
EOF
echo "sample/ written"
