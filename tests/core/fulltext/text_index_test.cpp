#include "core/fulltext/text_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/error.h"
#include "core/fulltext/posting_weight.h"
#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"

namespace tolvane {
namespace {

using testing::DecodeIndexNumbers;
using testing::FolderListing;
using testing::GetFile;
using testing::IndexPosting;
using testing::IndexSection;
using testing::MessageOf;
using testing::PutFile;
using testing::ReadWholeIndex;
using testing::SmallDisk;
using testing::TempFolder;

PageSection Section(int level, std::string heading, std::string id, std::string text) {
    return {level, std::move(heading), std::move(id), std::move(text)};
}

// What a build does once its engine.js names the index: the index becomes the page's.
void Publish(TextIndexWriter& index) {
    index.Finish();
    index.RemoveFormerBuilds();
}

// Two pages: item 1 with a description, a section with a heading and an empty last section,
// item 3 with an empty section 0.
void AddFixturePages(TextIndexWriter& index) {
    index.AddPage(1, PageText{"en",
                              "A guide to snakes",
                              {Section(0, "", "", "Intro text about pythons."),
                               Section(2, "Asyncio sleep", "asyncio-sleep",
                                       "Use asyncio.sleep() to wait, or \"time\"\\sleep."),
                               Section(2, "", "empty", "")}});
    index.AddPage(3, PageText{"EN",
                              "",
                              {Section(0, "", "", ""),
                               Section(1, "Pathlib", "pathlib", "The pathlib glob method.")}});
}

TEST(TextIndexTest, WritesTheFixturesPostingsTextsAndManifest) {
    TempFolder target;
    TextIndexWriter index(target.path());
    AddFixturePages(index);
    EXPECT_EQ(FolderListing(target.path()), "") << "nothing written before Finish";
    Publish(index);

    const testing::ReadIndex read = ReadWholeIndex(target.path());
    const std::string build = read.manifest["build"].text;
    EXPECT_EQ(FolderListing(target / "tolvane-index"), build);
    EXPECT_EQ(FolderListing(target / "tolvane-index/" + build), "manifest.js r0.js t0.js w0.js");
    EXPECT_EQ(build.size(), 13u);
    EXPECT_EQ(build.find_first_not_of("0123456789abcdef", 1), std::string::npos);
    EXPECT_EQ(read.manifest["format"].number, 4);
    EXPECT_EQ(read.manifest["lang"].text, "en");
    EXPECT_EQ(read.manifest["pages"].number, 2);
    EXPECT_EQ(read.manifest["sections"].number, 3);
    EXPECT_EQ(read.manifest["words"].text, "0");
    EXPECT_EQ(read.first_words, std::vector<std::string>{""});
    EXPECT_EQ(DecodeIndexNumbers(read.manifest["routes"].text), (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(read.manifest["textsPerRoute"].number, TextIndexLayout().text_pieces_per_route);
    EXPECT_EQ(read.text_firsts, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0}}));
    EXPECT_EQ(read.manifest["common"].text,
              "sleep asyncio pathlib about glob guide intro method pythons snakes text time wait");

    // Where each word is; the description counts as section 0's text.
    const auto places = [&read](const std::string& word) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const IndexPosting& posting : read.postings.at(word)) {
            EXPECT_GE(posting.weight, 1u) << word;
            EXPECT_LE(posting.weight, static_cast<std::uint32_t>(kMostPostingWeight)) << word;
            found.emplace_back(posting.item, posting.section);
        }
        return found;
    };
    using Places = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(places("snakes"), (Places{{1, 0}}));
    EXPECT_EQ(places("asyncio"), (Places{{1, 1}}));
    EXPECT_EQ(places("time"), (Places{{1, 1}}));
    EXPECT_EQ(places("the"), (Places{{3, 1}}));
    EXPECT_EQ(places("pathlib"), (Places{{3, 1}}));
    EXPECT_EQ(read.postings.count("empty"), 0u);

    EXPECT_EQ(read.text_pieces, (std::vector<std::vector<IndexSection>>{{
                                    {1, 0, "", "", "Intro text about pythons."},
                                    {1, 1, "Asyncio sleep", "asyncio-sleep",
                                     "Use asyncio.sleep() to wait, or \"time\"\\sleep."},
                                    {3, 1, "Pathlib", "pathlib", "The pathlib glob method."},
                                }}));
}

// The weight of `word` in the only section of a one-page index.
std::uint32_t WeightIn(const PageSection& section, const std::string& word,
                       const std::vector<PageSection>& others = {}) {
    TempFolder target;
    TextIndexWriter index(target.path());
    index.AddPage(1, PageText{"", "", {section}});
    for (std::size_t i = 0; i < others.size(); ++i) {
        index.AddPage(static_cast<int>(i) + 2, PageText{"", "", {others[i]}});
    }
    Publish(index);
    return ReadWholeIndex(target.path()).postings.at(word).at(0).weight;
}

TEST(TextIndexTest, WeightsFavourHeadingsSaturateAndDoNotRewardLength) {
    const std::string filler = " lorem ipsum dolor sit amet consectetur";
    std::string long_text;
    for (int i = 0; i < 50; ++i) {
        long_text += filler;
    }
    // Other sections of typical length, so that the lengths compare with something.
    const std::vector<PageSection> typical(5, Section(0, "", "", filler + filler));

    const auto in_text = WeightIn(Section(0, "", "", "glob" + filler), "glob", typical);
    const auto in_heading = WeightIn(Section(2, "glob", "", filler), "glob", typical);
    const auto in_both = WeightIn(Section(2, "glob", "", "glob" + filler), "glob", typical);
    const auto thrice = WeightIn(Section(0, "", "", "glob glob glob" + filler), "glob", typical);
    std::string twelve;
    for (int i = 0; i < 12; ++i) {
        twelve += "glob ";
    }
    const auto many = WeightIn(Section(0, "", "", twelve + filler), "glob", typical);
    const auto in_long = WeightIn(Section(0, "", "", "glob" + long_text), "glob", typical);
    const auto in_long_heading = WeightIn(
        Section(2, "glob and a great many other words of a heading", "", filler), "glob", typical);

    EXPECT_GT(in_heading, in_text);
    EXPECT_GT(in_both, in_heading);
    EXPECT_GT(thrice, in_text);
    // The nine occurrences from three to twelve add less each than the two from one to three.
    EXPECT_LT((many - thrice) * 2, (thrice - in_text) * 9) << "more occurrences count less";
    EXPECT_GT(many, thrice);
    EXPECT_LT(in_long, in_text) << "a long section does not win by length";
    EXPECT_LT(in_long_heading, in_heading);
    EXPECT_LE(in_both, static_cast<std::uint32_t>(kMostPostingWeight));
    EXPECT_GE(in_long, 1u);
    // What the text and the heading each bring: a section that is nearly all the word reaches
    // past a third of the weights by its text alone, and a heading of the word alone past the
    // middle of them.
    EXPECT_GE(many, 11u) << "the text's share of the weights";
    EXPECT_GE(in_heading, 16u) << "the heading's share of the weights";
}

// A section that is mostly links (a generated index, a table of contents) points at the pages
// about its words; prose with a few links is about them itself.
TEST(TextIndexTest, TextThatIsMostlyLinksWeighsLess) {
    const std::string text = "glob lorem ipsum dolor sit amet consectetur";  // 43 bytes
    const std::vector<PageSection> typical(5, Section(0, "", "", text + " " + text));
    const auto with_links = [&](std::size_t link_bytes) {
        PageSection section = Section(0, "", "", text);
        section.link_bytes = link_bytes;
        return WeightIn(section, "glob", typical);
    };
    const auto prose = with_links(0);
    EXPECT_EQ(with_links(15), prose) << "a few links";
    EXPECT_LT(with_links(32), prose) << "three quarters links";
    EXPECT_LT(with_links(43), with_links(32)) << "all links";
    EXPECT_GE(with_links(43), 1u);
    PageSection list_under_heading = Section(2, "glob", "", text);
    list_under_heading.link_bytes = 43;
    EXPECT_GT(WeightIn(list_under_heading, "glob", typical), with_links(43))
        << "its heading counts as before";
}

// A reference entry shows a short name ("get(key)") under its full one in its id ("dict.get").
TEST(TextIndexTest, ALinkedTermsIdCountsAsItsHeadingAHeadingsIdDoesNot) {
    const auto words_of = [](const PageSection& section) {
        TempFolder target;
        TextIndexWriter index(target.path());
        index.AddPage(1, PageText{"", "", {section}});
        Publish(index);
        std::vector<std::string> words;
        for (const auto& [word, postings] : ReadWholeIndex(target.path()).postings) {
            words.push_back(word);
        }
        return words;
    };
    EXPECT_EQ(words_of(Section(kLinkedTermLevel, "get(key)", "dict.get", "a value")),
              (std::vector<std::string>{"a", "dict", "get", "key", "value"}));
    EXPECT_EQ(words_of(Section(2, "Mapping", "typesmapping", "a value")),
              (std::vector<std::string>{"a", "mapping", "value"}));
    EXPECT_EQ(words_of(Section(kLinkedTermLevel, "zip(*it)", "index-3", "pairs")),
              (std::vector<std::string>{"it", "pairs", "zip"}))
        << "an id that holds none of the term's words only marks the place";
}

// An entry is about its name: a long signature neither dilutes the name nor makes its
// parameters headings.
TEST(TextIndexTest, ALinkedTermWeighsItsNameAsAHeadingAndItsSignatureAsText) {
    const std::string text = " Run the command described by args and wait for it";
    const std::vector<PageSection> typical(5, Section(0, "", "", text + text));
    const std::string signature =
        "subprocess.run(args, *, stdin=None, input=None, stdout=None, cwd=None)";
    const PageSection entry = Section(kLinkedTermLevel, signature, "subprocess.run", text);
    // The same as a section headed by the name alone, with the signature in its text.
    const PageSection same = Section(3, "subprocess run", "", signature + text);
    for (const char* word : {"subprocess", "run", "stdin"}) {
        EXPECT_EQ(WeightIn(entry, word, typical), WeightIn(same, word, typical)) << word;
    }
    EXPECT_GT(WeightIn(entry, "subprocess", typical),
              WeightIn(Section(3, signature, "", text), "subprocess", typical))
        << "the long signature as a heading would dilute the name";
    // An id that is no name leaves the term its shown words as its heading.
    EXPECT_EQ(WeightIn(Section(kLinkedTermLevel, signature, "id3", text), "stdin", typical),
              WeightIn(Section(3, signature, "", text), "stdin", typical));
}

// A section link shows a reference entry's signature, or its name with "(…)" when the signature
// is longer than a line of links holds.
TEST(TextIndexTest, ALongSignatureIsShownAsTheEntrysNameWithItsParametersLeftOut) {
    const std::string long_signature =
        "json.loads(s, *, cls=None, object_hook=None, parse_float=None)";
    const std::string long_name(50, 'n');
    const std::string long_heading = "The loads() function, and why it is as it is";
    TempFolder target;
    TextIndexWriter index(target.path());
    index.AddPage(1, PageText{"",
                              "",
                              {Section(kLinkedTermLevel, long_signature, "json.loads", "a"),
                               Section(kLinkedTermLevel, "zip(*iterables)", "zip", "b"),
                               Section(kLinkedTermLevel, long_name, "n", "c"),
                               Section(2, long_heading, "", "d")}});
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    std::vector<std::string> shown;
    for (const IndexSection& section : read.text_pieces.at(0)) {
        shown.push_back(section.heading);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"json.loads(\xE2\x80\xA6)", "zip(*iterables)",
                                               long_name, long_heading}));
}

// The bytes of a piece's file around its values: the byte-order mark,
// `tolvaneIndexPart("t12345", [` and `]);\n`.
constexpr std::size_t kPieceWrapping = 35;

TEST(TextIndexTest, PiecesAreCutNearTheirSizeWithoutSplittingSections) {
    TempFolder target;
    TextIndexWriter index(target.path());
    std::string huge;
    while (huge.size() < 30'000) {
        huge += "\u00e9t\u00e9 ";  // two-byte characters, so that bytes and characters differ
    }
    huge += "lastword";
    std::vector<std::string> texts;
    for (int item = 1; item <= 60; ++item) {
        std::string text = "page" + std::to_string(item);
        for (int k = 0; k < 150; ++k) {
            text += " w" + std::to_string(item * 1000 + k);
        }
        texts.push_back(text);
        index.AddPage(item,
                      PageText{"", "", {Section(0, "", "", text), Section(1, "H", "h", huge)}});
    }
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    const std::string pieces = target / "tolvane-index/" + read.manifest["build"].text + "/";

    // Text pieces: every section once, in order, each piece about 2 KB, routed by its first.
    EXPECT_GT(read.text_pieces.size(), 60u);
    std::vector<IndexSection> all;
    for (std::size_t n = 0; n < read.text_pieces.size(); ++n) {
        const std::vector<IndexSection>& piece = read.text_pieces[n];
        ASSERT_FALSE(piece.empty());
        EXPECT_EQ(std::make_pair(piece[0].item, piece[0].section), read.text_firsts[n]) << n;
        // Only a section larger than a piece makes one larger, alone.
        const auto size = std::filesystem::file_size(pieces + "t" + std::to_string(n) + ".js");
        if (piece.size() > 1) {
            EXPECT_LE(size, TextIndexLayout().text_piece_bytes + kPieceWrapping) << n;
        }
        all.insert(all.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(all.size(), 120u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].item, i / 2 + 1);
        EXPECT_EQ(all[i].section, i % 2);
        if (i % 2 == 0) {
            EXPECT_EQ(all[i].text, texts[i / 2]);
        } else {
            EXPECT_EQ(all[i].text, huge.substr(0, 30'000)) << "cut after 20,000 characters";
        }
    }
    // Every word is indexed, also past the cut.
    EXPECT_EQ(read.postings.at("lastword").size(), 60u);
    EXPECT_EQ(read.postings.at("w17042"),
              (std::vector<IndexPosting>{{17, 0, read.postings.at("w17042")[0].weight}}));

    // Word pieces: in order, about 16 KB each, cut where the manifest says: at the shortest
    // start of a piece's first word that comes after the piece before.
    const std::vector<std::string>& first_words = read.first_words;
    ASSERT_GT(first_words.size(), 1u);
    EXPECT_EQ(first_words[0], "");
    for (std::size_t n = 1; n < first_words.size(); ++n) {
        const std::string& cut = first_words[n];
        const std::string& first = read.word_piece_first_words[n];
        const std::string& before = read.word_piece_last_words[n - 1];
        EXPECT_EQ(first.substr(0, cut.size()), cut);
        EXPECT_LT(before, cut);
        EXPECT_GE(before, cut.substr(0, cut.size() - 1)) << cut << " is the shortest";
        EXPECT_LT(first_words[n - 1], cut);
        EXPECT_LE(std::filesystem::file_size(pieces + "w" + std::to_string(n - 1) + ".js"),
                  TextIndexLayout().word_piece_bytes + kPieceWrapping);
    }
}

// The manifest routes to the routing pieces, each of which routes to its text pieces: a large
// site's manifest does not grow with its text.
TEST(TextIndexTest, TextPiecesAreFoundThroughRoutingPieces) {
    TempFolder target;
    TextIndexWriter index(target.path());
    const int pieces = 2 * TextIndexLayout().text_pieces_per_route + 10;
    const std::string text(TextIndexLayout().text_piece_bytes * 3 / 4, 'z');
    for (int item = 1; item <= pieces; ++item) {
        // One section a piece: two would not fit. Some pages start at section 1.
        index.AddPage(2 * item, PageText{"",
                                         "",
                                         {Section(0, "", "", item % 3 == 0 ? "" : "intro"),
                                          Section(1, "H", "h", text)}});
    }
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    ASSERT_EQ(read.text_firsts.size(), read.text_pieces.size());
    EXPECT_GE(read.text_pieces.size(), static_cast<std::size_t>(pieces));
    for (std::size_t n = 0; n < read.text_pieces.size(); ++n) {
        const IndexSection& first = read.text_pieces[n].at(0);
        EXPECT_EQ(std::make_pair(first.item, first.section), read.text_firsts[n]) << n;
    }
    // The manifest: each routing piece's first item (as a difference) and section.
    const std::vector<std::uint32_t> routes = DecodeIndexNumbers(read.manifest["routes"].text);
    const std::size_t per_route = TextIndexLayout().text_pieces_per_route;
    ASSERT_EQ(routes.size(), 2 * ((read.text_pieces.size() + per_route - 1) / per_route));
    std::uint32_t item = 0;
    for (std::size_t r = 0; 2 * r < routes.size(); ++r) {
        item += routes[2 * r];
        EXPECT_EQ(std::make_pair(item, routes[2 * r + 1]), read.text_firsts[r * per_route]) << r;
    }
}

// A result whose words stand in a heading without text, or in the description alone, shows
// the text that follows from the piece it loads.
TEST(TextIndexTest, ASectionWithoutTextSharesItsPieceWithTheNextOfItsPage) {
    TempFolder target;
    TextIndexWriter index(target.path());
    // A section keeps at most kMaxSectionCharacters of text: the filler and the part's text
    // together go past a piece.
    const std::string filler(
        std::min(TextIndexLayout().text_piece_bytes - 200, kMaxSectionCharacters), 'x');
    const std::string part(TextIndexLayout().text_piece_bytes / 4, 'y');
    for (int item = 1; item <= 4; ++item) {
        // Each page fills most of a piece, so that its later sections would start the next.
        index.AddPage(item,
                      PageText{"",
                               "described",
                               {Section(0, "", "", item % 2 == 0 ? filler : ""),
                                Section(1, "Title", "top", ""), Section(2, "Part", "s1", part),
                                Section(2, "Last", "end", "")}});
    }
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    std::vector<std::pair<IndexSection, std::size_t>> placed;  // each section and its piece
    for (std::size_t n = 0; n < read.text_pieces.size(); ++n) {
        for (const IndexSection& section : read.text_pieces[n]) {
            placed.emplace_back(section, n);
        }
    }
    ASSERT_EQ(placed.size(), 16u);
    for (std::size_t k = 0; k + 1 < placed.size(); ++k) {
        const auto& [section, piece] = placed[k];
        const auto& [next, next_piece] = placed[k + 1];
        if (section.text.empty() && next.item == section.item) {
            EXPECT_EQ(piece, next_piece) << section.item << " " << section.section;
        }
    }
    EXPECT_GT(read.text_pieces.size(), 2u) << "pages still start new pieces";
}

// JavaScript compares strings by UTF-16 code units: a character beyond U+FFFF (a surrogate
// pair) comes before one from U+E000 up, though its UTF-8 bytes come after.
TEST(TextIndexTest, WordsAreInTheOrderJavaScriptComparesThem) {
    TempFolder target;
    TextIndexWriter index(target.path());
    index.AddPage(1, PageText{"", "", {Section(0, "", "", "\ue000x zeta \U00010000x alpha")}});
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    EXPECT_EQ(read.words, (std::vector<std::string>{"alpha", "zeta", "\U00010000x", "\ue000x"}));
}

// Bytes of the folded word: twenty Greek letters are forty bytes.
TEST(TextIndexTest, WordsOfMoreThanFortyBytesAreNotIndexed) {
    const std::string forty(40, 'x');
    std::string greek;
    for (int i = 0; i < 20; ++i) {
        greek += "\u03b1";
    }
    TempFolder target;
    TextIndexWriter index(target.path());
    index.AddPage(
        1,
        PageText{
            "", "", {Section(0, "", "", forty + " " + forty + "z " + greek + " " + greek + "b")}});
    Publish(index);
    const testing::ReadIndex read = ReadWholeIndex(target.path());
    EXPECT_EQ(read.postings.count(forty), 1u);
    EXPECT_EQ(read.postings.count(greek), 1u);
    EXPECT_EQ(read.postings.size(), 2u);
}

TEST(TextIndexTest, LanguageIsThePagesOneWhenTheyAgree) {
    const struct {
        std::vector<std::string> langs;
        std::string lang;
    } cases[] = {
        {{"en", "", "EN"}, "en"},
        {{"en", "de"}, ""},
        {{"en", "en-GB"}, ""},
        {{"", ""}, ""},
    };
    for (const auto& c : cases) {
        TempFolder target;
        TextIndexWriter index(target.path());
        for (std::size_t i = 0; i < c.langs.size(); ++i) {
            index.AddPage(static_cast<int>(i) + 1,
                          PageText{c.langs[i], "", {Section(0, "", "", "text")}});
        }
        Publish(index);
        EXPECT_EQ(ReadWholeIndex(target.path()).manifest["lang"].text, c.lang);
    }
}

// A page of thousands of headings without text (each would share the next text's piece) is cut
// into pieces near their size all the same.
TEST(TextIndexTest, HeadingsWithoutTextStayInPiecesOfBoundedSize) {
    TempFolder target;
    TextIndexWriter index(target.path());
    PageText page{"", "", {Section(0, "", "", "")}};
    // About 30 bytes each: enough for a dozen joined pieces or more.
    const int headings = static_cast<int>(
        12 * (TextIndexLayout::kMostJoinedTextPieces * TextIndexLayout().text_piece_bytes) / 20);
    for (int k = 1; k <= headings; ++k) {
        page.sections.push_back(Section(2, "Heading " + std::to_string(k), "", ""));
    }
    page.sections.push_back(Section(2, "Last", "", "The only text of the page."));
    index.AddPage(1, page);
    Publish(index);
    const std::string pieces = target / "tolvane-index/" + index.BuildName();
    int text_pieces = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pieces)) {
        if (entry.path().filename().string().starts_with("t")) {
            ++text_pieces;
            EXPECT_LE(
                entry.file_size(),
                (TextIndexLayout::kMostJoinedTextPieces * TextIndexLayout().text_piece_bytes) + 100)
                << entry.path();
        }
    }
    EXPECT_GT(text_pieces, 10);
    EXPECT_EQ(ReadWholeIndex(target.path()).text_pieces.back().back().text,
              "The only text of the page.");
}

TEST(TextIndexTest, ACommittedBuildRemovesOnlyFormerBuildsAndNoPagesRemoveTheIndex) {
    TempFolder target;
    const std::string index_folder = target / "tolvane-index/";
    std::string first_build;
    {
        TextIndexWriter index(target.path());
        AddFixturePages(index);
        Publish(index);
        first_build = index.BuildName();
    }
    // A build killed before engine.js named it left a folder of its own behind; the former
    // layout left a manifest beside the builds; the user keeps things of their own there.
    std::filesystem::create_directories(index_folder + "b000000000000");
    PutFile(index_folder + "manifest.js", "former");
    std::filesystem::create_directories(index_folder + "notes");
    std::filesystem::create_directories(index_folder + "B0000000000AA");
    std::filesystem::create_directories(target / "elsewhere");
    std::filesystem::create_directory_symlink(target / "elsewhere", index_folder + "b0000000000ff");
    {
        TextIndexWriter index(target.path());
        index.AddPage(2, PageText{"", "", {Section(0, "", "", "second build")}});
        index.Finish();
        EXPECT_TRUE(std::filesystem::exists(index_folder + first_build))
            << "the former build stays until engine.js names the new one";
        index.RemoveFormerBuilds();
        const testing::ReadIndex read = ReadWholeIndex(target.path());
        EXPECT_NE(index.BuildName(), first_build);
        EXPECT_EQ(FolderListing(index_folder),
                  "B0000000000AA b0000000000ff " + index.BuildName() + " notes");
        EXPECT_EQ(read.postings.count("second"), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(target / "elsewhere"));

    TextIndexWriter none(target.path());
    Publish(none);
    EXPECT_EQ(none.BuildName(), "");
    EXPECT_EQ(FolderListing(index_folder), "B0000000000AA b0000000000ff notes");
    std::filesystem::remove_all(index_folder + "notes");
    std::filesystem::remove_all(index_folder + "B0000000000AA");
    std::filesystem::remove(index_folder + "b0000000000ff");
    TextIndexWriter again(target.path());
    Publish(again);
    EXPECT_EQ(FolderListing(target.path()), "elsewhere") << "an index folder left empty goes";
}

TEST(TextIndexTest, ALinkedIndexFolderIsRefusedAndLeftAlone) {
    TempFolder target;
    std::filesystem::create_directories(target / "mine/b0123456789ab");
    std::filesystem::create_directory_symlink(target / "mine", target / "tolvane-index");
    TextIndexWriter index(target.path());
    AddFixturePages(index);
    EXPECT_EQ(MessageOf([&] { index.Finish(); }),
              "Cannot write the full-text index into \"" + target / "tolvane-index" +
                  "\": it is a link to another folder. Remove the link and build again");
    TextIndexWriter none(target.path());
    Publish(none);
    EXPECT_EQ(FolderListing(target / "mine"), "b0123456789ab");
}

// A build that fails while it writes its pieces, or is given up before engine.js names it,
// leaves the former index whole, and nothing of its own.
TEST(TextIndexTest, AFailedOrUncommittedBuildLeavesTheFormerIndex) {
    SmallDisk disk(512 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "needs root to mount a small disk";
    }
    const std::string target = disk.path();
    std::string build;
    {
        TextIndexWriter index(target);
        AddFixturePages(index);
        Publish(index);
        build = index.BuildName();
    }
    const std::string listing = FolderListing(target + "tolvane-index");
    const std::string pieces = FolderListing(target + "tolvane-index/" + build);
    const std::string manifest = GetFile(target + "tolvane-index/" + build + "/manifest.js");

    std::string text;
    for (int k = 0; k < 4000; ++k) {
        text += " word" + std::to_string(k);
    }
    std::string detailed;
    try {
        TextIndexWriter index(target);
        for (int item = 1; item <= 200; ++item) {
            index.AddPage(item, PageText{"", "", {Section(0, "", "", text)}});
        }
        index.Finish();
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Stream write error");
        detailed = error.Detailed();
    }
    EXPECT_TRUE(detailed.starts_with("Cannot write file \"" + target + "tolvane-index/b"))
        << detailed;
    EXPECT_TRUE(detailed.ends_with(". No space left on device")) << detailed;
    {
        TextIndexWriter given_up(target);
        given_up.AddPage(1, PageText{"", "", {Section(0, "", "", text)}});
        given_up.AddPage(2, PageText{"", "", {Section(0, "", "", text)}});
    }
    {
        TextIndexWriter not_named(target);
        not_named.AddPage(1, PageText{"", "", {Section(0, "", "", "small")}});
        not_named.Finish();  // and then engine.js could not be written
    }
    EXPECT_EQ(FolderListing(target + "tolvane-index"), listing);
    EXPECT_EQ(FolderListing(target + "tolvane-index/" + build), pieces);
    EXPECT_EQ(GetFile(target + "tolvane-index/" + build + "/manifest.js"), manifest);
    EXPECT_EQ(ReadWholeIndex(target).postings.count("pathlib"), 1u);
}

}  // namespace
}  // namespace tolvane
