"use strict";
// Text written without spaces between words: Chinese, Japanese and Korean, which the index keeps
// as overlapping pairs of characters. A word found inside a sentence, the same pages for a query
// typed with or without spaces, marks over the whole word; the query's words cut as the build
// cuts the pages' (the case table both sides read).

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadFullTextEngine, searchSite, fakePage, whenTrue, html } = require("./engine_harness.js");
const { writeIndex } = require("./index_writer.js");

// Pages of three languages and one page of English, each with a caption that names its topic.
const SITE = [
  ["ホスト名の変更", "ja", [["ホスト名", "ホスト名を変更するには /etc/hostname を編集して、再起動します。"]]],
  ["ネットワークの設定", "ja", [["設定ファイル", "ネットワークの設定ファイルを変更したら、サービスを再起動します。"]]],
  ["パッケージ管理", "ja", [["インストール", "apt でパッケージをインストールします。データベースを更新します。"]]],
  ["安装软件包", "zh", [["命令", "使用 apt 命令安装软件包。"]]],
  ["配置网络", "zh", [["文件", "编辑配置文件来设置网络。"]]],
  ["서버 설정", "ko", [["네트워크", "서버에서 네트워크를 설정합니다."]]],
  ["패키지 설치", "ko", [["apt", "패키지를 설치하려면 apt를 사용합니다."]]],
  ["Hostnames", "en", [["Changing", "Change the hostname with hostnamectl."]]],
  ["アカウント", "ja", [["パスワード", "パスワードの変更には passwd を使います。リモートホストの鍵もあります。ログを見ます。"]]],
];

function siteItems() {
  return SITE.map(([caption], k) => ({ caption, link: "page" + (k + 1) + ".html" }));
}

function siteFiles() {
  return writeIndex(SITE.map(([, lang, sections], k) => ({ item: k + 1, lang,
    sections: sections.map(([heading, text], s) => ({ heading, id: "s" + s, text })) })));
}

function loadSite() {
  return { engine: loadFullTextEngine(siteItems(), siteFiles()) };
}

async function captionsFound(query) {
  return (await searchSite(siteItems(), siteFiles(), query)).captions;
}

test("a word inside a sentence of Chinese, Japanese or Korean is found, the page about it first", async () => {
  const cases = [
    // [query, the captions found, in order]
    ["変更", ["ホスト名の変更", "ネットワークの設定", "アカウント"]],
    ["インストール", ["パッケージ管理"]],
    ["データベース", ["パッケージ管理"]],
    ["软件包", ["安装软件包"]],
    ["网络", ["配置网络"]],
    ["서버", ["서버 설정"]],
    ["설치", ["패키지 설치"]],
    ["패키지 설치", ["패키지 설치"]],
    ["hostname", ["Hostnames", "ホスト名の変更"]],
    ["ログ 見る", ["アカウント"]],  // a kanji with its ending stands for the kanji's pairs: "見ます"
    ["apt", null, ["安装软件包", "패키지 설치", "パッケージ管理"]],  // as before, in any order
  ];
  for (const [query, expected, unordered] of cases) {
    const found = await captionsFound(query);
    if (expected) assert.deepEqual(found, expected, query);
    else assert.deepEqual(found.slice().sort(), unordered.slice().sort(), query);
  }
});

// A pair that holds a hiragana (a particle or an ending: "名の", "の変", "する"), or joins katakana
// to kanji ("ド変"), need not stand in the page: "ホスト名の変更" finds "ホスト名を変更",
// "パスワード変更" finds "パスワードの変更".
test("a query finds the same pages typed with or without spaces, or with another particle", async () => {
  for (const [typed, others] of [
    ["ホスト名を変更", ["ホスト名の変更", "ホスト名変更", "ホスト名 変更"]],
    ["网络配置", ["网络 配置", "配置网络"]],
    ["서버설정", ["서버 설정"]],
    ["パスワード変更", ["パスワードの変更", "パスワード 変更"]],
  ]) {
    const expected = await captionsFound(typed);
    assert.ok(expected.length > 0, typed);
    for (const other of others) assert.deepEqual(await captionsFound(other), expected, typed + " / " + other);
  }
  // "名" stands in no other pair of "ホスト名": "ト名" stays, and "ホスト" alone is not found.
  assert.deepEqual(await captionsFound("ホスト名"), ["ホスト名の変更"]);
  for (const unknown of ["ホスト名削除", "削除ホスト名"]) {
    assert.deepEqual(await captionsFound(unknown), [], unknown + ": a word that no page holds finds nothing");
  }
});

test("the excerpt marks a word of Chinese, Japanese or Korean whole, inside its sentence, without its particles and endings", async () => {
  for (const [query, ...mark] of [["ホスト名", "ホスト名"], ["変更", "変更"], ["软件包", "软件包"], ["네트워크", "네트워크"],
    ["ホスト名の変更", "ホスト名", "変更"], ["インストールする", "インストール"]]) {
    const { engine } = loadSite();
    const page = fakePage(engine);
    engine.search(query);
    await whenTrue(() => page.region.getAttribute("data-shown") === query);
    const excerpt = /<p class="tv-excerpt">(.*?)<\/p>/.exec(html(page.list))[1];
    assert.deepEqual(excerpt.match(/<mark>[^<]*<\/mark>/g), mark.map((m) => "<mark>" + m + "</mark>"), query + ": " + excerpt);
  }
});

test("a query's words are cut as the build cuts the pages' words", () => {
  const { engine } = loadSite();
  const rows = fs.readFileSync(path.join(__dirname, "..", "..", "support", "index_format_cases.txt"), "utf8")
    .split("\n").map((line) => line.split("\t")).filter((fields) => fields[0] === "search-words");
  assert.ok(rows.length > 0);
  for (const [, text, ...words] of rows) {
    const folded = engine.foldText(text).trim().split(" ");
    assert.deepEqual([].concat(...folded.map(engine.searchWordsOf)), words, text);
  }
});
