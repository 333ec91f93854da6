/*
 * Checks the JSON text form of SRCMain and SRCRevision in both directions. Two valid sample texts
 * serve the round trips, the comparison with another writer's output and the random damage; tables
 * of short broken texts pair each input with a piece of the expected message. FromText has three
 * outcomes: a record, an empty optional for empty text, and RecordTextError for text it cannot
 * accept. ToText writes the fields in a fixed order without white space, so whole texts can be
 * compared byte for byte.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "update/manifest/record_errors.h"
#include "update/manifest/record_reader.h"
#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

namespace {

// Every value form the text has: escapes, non-ASCII text, the extreme numbers of each field.
const std::string kManifestText =
    R"({"assetType":13,"version":{"m_Series":[1,-2,2147483647,-2147483648]},)"
    R"("description":"line\nbreak \"quoted\" back\\slash\ttab\u0001","tag":"标签 ✓",)"
    R"("entries":[{"RelativeName":"ui/main","Size":2147483647,"MD5":"0cc175b9c0f1b6a8","crc":4294967295},)"
    R"({"RelativeName":"lua/code","Size":-2147483648,"MD5":"","crc":0}],)"
    R"("extras":[{"RelativeName":"voice/cn/001","Size":7,"MD5":"92eb5ffee6ae2fec","crc":1}]})";

// overCount must equal the number of items whose Over is 1, here ui/main alone, or the text would
// be refused on reading. The items spell their keys Name and Crc where the manifest has
// RelativeName and crc.
const std::string kRevisionText =
    R"({"version":{"m_Series":[1,0,3,7]},"overCount":1,"entries":[)"
    R"({"Name":"ui/main","Size":120,"MD5":"0cc175b9c0f1b6a8","Crc":4294967295,"Over":1},)"
    R"({"Name":"角色/主角","Size":0,"MD5":"","Crc":0,"Over":0}]})";

// Checks the fields as well as the text, since a reader and a writer that mix up two fields in the
// same way would still round-trip.
TEST(ManifestText, RoundTripsByteForByte) {
  const std::optional<SRCMain> manifest = SRCMain::FromText(kManifestText);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->ToText(), kManifestText);

  EXPECT_EQ(manifest->assetType, AssetType::Android);
  EXPECT_EQ(manifest->version.Name(), "1.-2.2147483647.-2147483648");
  EXPECT_EQ(manifest->description, "line\nbreak \"quoted\" back\\slash\ttab\x01");
  EXPECT_EQ(manifest->tag, "标签 ✓");
  ASSERT_EQ(manifest->entries.size(), 2u);
  EXPECT_EQ(manifest->entries[0],
            (SRCEntry{"ui/main", 2147483647, "0cc175b9c0f1b6a8", 4294967295u}));
  EXPECT_EQ(manifest->entries[1], (SRCEntry{"lua/code", -2147483648, "", 0}));
  ASSERT_EQ(manifest->extras.size(), 1u);
  EXPECT_EQ(manifest->extras[0].RelativeName, "voice/cn/001");
}

TEST(ManifestText, FreshManifestIsWrittenInFieldOrderWithoutDate) {
  // The default asset type is NoTarget, written as -2; empty strings and lists are written out
  // rather than left out.
  EXPECT_EQ(SRCMain{}.ToText(),
            R"({"assetType":-2,"version":{"m_Series":[0,0,0,0]},"description":"","tag":"",)"
            R"("entries":[],"extras":[]})");
}

TEST(RevisionText, RoundTripsByteForByte) {
  const std::optional<SRCRevision> revision = SRCRevision::FromText(kRevisionText);
  ASSERT_TRUE(revision);
  EXPECT_EQ(revision->ToText(), kRevisionText);
  EXPECT_EQ(revision->version.Name(), "1.0.3.7");
  ASSERT_EQ(revision->entries.size(), 2u);
  EXPECT_EQ(revision->entries[0],
            (SRCRevision::Item{"ui/main", 120, "0cc175b9c0f1b6a8", 4294967295u, 1}));
  EXPECT_EQ(revision->entries[1].Name, "角色/主角");
}

TEST(RecordText, ControlCharactersAndBrokenUtf8AreWrittenAsValidJson) {
  SRCMain manifest;
  manifest.description = std::string("\x7f\x1f\b\f\r", 5);
  manifest.tag = "ok\xff\xfe";  // not UTF-8: replaced, so the text still parses
  const std::string text = manifest.ToText();
  // JSON requires escapes for control characters below 0x20, so 0x7f stands raw in the text. It
  // sits in an ordinary literal between raw ones, because a raw literal would keep the backslash.
  EXPECT_NE(text.find(R"("description":")"
                      "\x7f"
                      R"(\u001f\b\f\r")"),
            std::string::npos)
      << text;
  const std::optional<SRCMain> back = SRCMain::FromText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->description, manifest.description);
  EXPECT_EQ(back->tag.substr(0, 2), "ok");
}

// The same records as another JSON writer puts them: indented, keys in another order, keys we
// do not know (a "date", nested values of every kind) around and inside the records.
TEST(RecordText, ReadsTheTextOfAnotherWriterTheSame) {
  // The ordered type keeps keys as inserted; the plain json type sorts them, which would undo the
  // orders built below.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(kManifestText);
  nlohmann::ordered_json other;
  other["date"] = "2024-01-02T03:04:05";
  other["extras"] = manifest["extras"];
  other["tag"] = manifest["tag"];
  // Uses names of real fields inside an unknown value: a reader that matches keys without regard
  // to their level would take this mixed list for the manifest's entries.
  other["unknown"] = {{"entries", {1, 2, {{"deep", {nullptr, true, 1.5}}}}}, {"m_Series", "x"}};
  other["version"] = {{"extra", {1}}, {"m_Series", manifest["version"]["m_Series"]}};
  other["entries"] = nlohmann::ordered_json::array();
  for (const auto& entry : manifest["entries"]) {
    other["entries"].push_back({{"crc", entry["crc"]},
                                {"note", {{"RelativeName", "not this one"}}},
                                {"MD5", entry["MD5"]},
                                {"Size", entry["Size"]},
                                {"RelativeName", entry["RelativeName"]}});
  }
  other["description"] = manifest["description"];
  other["assetType"] = manifest["assetType"];
  const std::optional<SRCMain> read = SRCMain::FromText(other.dump(2));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ToText(), kManifestText);

  nlohmann::ordered_json revision = nlohmann::ordered_json::parse(kRevisionText);
  // The items come before overCount here, the reverse of what ToText writes, so comparing the
  // count with the finished items must not depend on which is read first.
  nlohmann::ordered_json reordered = {{"entries", revision["entries"]},
                                      {"flags", {{"a", {1, 2}}}},
                                      {"overCount", revision["overCount"]},
                                      {"version", revision["version"]}};
  const std::optional<SRCRevision> plan = SRCRevision::FromText(reordered.dump(4, '\t'));
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->ToText(), kRevisionText);
}

// A null under a known key counts as the key being absent, unlike a null in place of the whole
// record, which is an error.
TEST(RecordText, MissingKeysAndNullsLeaveFreshValues) {
  const std::optional<SRCMain> manifest = SRCMain::FromText(
      R"({"version":{"m_Series":[1,2,3,4]},"tag":null,"entries":[{"RelativeName":"a","crc":null}]})");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->assetType, AssetType::NoTarget);
  EXPECT_EQ(manifest->version.Name(), "1.2.3.4");
  EXPECT_EQ(manifest->tag, "");
  EXPECT_TRUE(manifest->extras.empty());
  ASSERT_EQ(manifest->entries.size(), 1u);
  EXPECT_EQ(manifest->entries[0], (SRCEntry{"a", 0, "", 0}));

  const std::optional<SRCMain> bare = SRCMain::FromText(R"({"version":{}})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->ToText(), SRCMain{}.ToText());

  const std::optional<SRCRevision> plan = SRCRevision::FromText("{}");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->version.Name(), "0.0.0.0");
  EXPECT_TRUE(plan->entries.empty());
  // A plan without items counts as finished, since nothing is left to fetch.
  EXPECT_TRUE(plan->AllDownloadOver());
}

// The last value wins for lists too: the second entries array replaces the first, leaving one
// entry and not two.
TEST(RecordText, ARepeatedKeyReplacesTheEarlierValue) {
  const std::optional<SRCMain> manifest = SRCMain::FromText(
      R"({"entries":[{"RelativeName":"old"}],"tag":"a","entries":[{"RelativeName":"new"}],"tag":"b"})");
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->entries.size(), 1u);
  EXPECT_EQ(manifest->entries[0].RelativeName, "new");
  EXPECT_EQ(manifest->tag, "b");
}

TEST(RecordText, AKeyWrittenWithEscapesIsTheKeyItSpells) {
  // The escapes spell a, N and S, which gives tag, RelativeName and Size. The last key contains a
  // quote, so a reader that stops at the first quote character would cut it short.
  const std::optional<SRCMain> manifest = SRCMain::FromText(
      R"({"t\u0061g":"x","entries":[{"Relative\u004eame":"a","\u0053ize":3}],"a\"b":1})");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->tag, "x");
  ASSERT_EQ(manifest->entries.size(), 1u);
  EXPECT_EQ(manifest->entries[0], (SRCEntry{"a", 3, "", 0}));
}

// Values under keys that are no field are read through, not jumped over: what is not JSON in
// them fails like anywhere else.
TEST(RecordText, UnknownValuesMustBeJsonToo) {
  // The texts cover cut literals, unknown escapes in a value and in a key, badly formed numbers
  // and wrong or absent separators. One puts the unknown key inside an entry.
  const std::vector<std::string> texts = {
      R"({"x":[tru]})",          R"({"x":{"a":nul}})",     R"({"x":"\q"})",
      R"({"x":-})",              R"({"x":[1,2})",          R"({"x":01})",
      R"({"entries":[{"x":[1.]}]})", R"({"x":{"\q":1}})", R"({"x":[1 2]})",
  };
  for (const std::string& text : texts) {
    try {
      SRCMain::FromText(text);
      ADD_FAILURE() << text << ": no error";
    } catch (const RecordTextError& error) {
      EXPECT_NE(std::string(error.what()).find("parse error"), std::string::npos)
          << text << ": " << error.what();
    }
  }
}

// Only text of length zero gives an empty result; a blank or a line break is already malformed, as
// the table below has it.
TEST(RecordText, EmptyTextGivesNoRecord) {
  EXPECT_FALSE(SRCMain::FromText(""));
  EXPECT_FALSE(SRCRevision::FromText(""));
}

struct Malformed {
  const char* what;
  std::string text;
  // The error names the place as a path with zero-based indexes: a 7 as the second entry is
  // reported at entries[1]. A row may give the message without its path, since a substring is
  // enough.
  std::string message;  // a part of the error's text
};

// The object itself is one level, so Nested(2) gives {"x":[[]]} with three levels, and a depth of
// MAX_RECORD_DEPTH is one level too many.
std::string Nested(std::size_t depth) {
  return R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Limits are tried one step outside: 2147483648 and -2147483649 for Size, -1 and 4294967296 for
// crc. Whole numbers must also be written as integers, so 1e3 and 4.0 are refused although their
// values would fit. A short series is reported on the list with its count, a long one at the fifth
// element. The huge text is blank, which would otherwise give a parse error, so its message shows
// that the length limit applies before parsing.
const std::vector<Malformed> kMalformedManifests = {
    {"truncated", R"({"entries":[{"RelativeName":"a")", "parse error"},
    {"not JSON", "version 1.0.0.1", "parse error"},
    {"white space only", " \n", "parse error"},
    {"trailing text", R"({} {})", "parse error"},
    {"invalid UTF-8", "{\"tag\":\"\xff\"}", "parse error"},
    {"array at the top", "[]", "expected an object, got an array"},
    {"null at the top", "null", "expected an object, got null"},
    {"string at the top", R"("{}")", "expected an object, got a string"},
    {"list as object", R"({"entries":{}})", "entries: expected an array, got an object"},
    {"list as number", R"({"extras":3})", "extras: expected an array, got the number 3"},
    {"entry as number", R"({"entries":[{},7]})",
     "entries[1]: expected an object, got the number 7"},
    {"entry as array", R"({"entries":[[]]})", "entries[0]: expected an object, got an array"},
    {"size as string", R"({"entries":[{"Size":"12"}]})",
     "entries[0].Size: expected an integer from -2147483648 to 2147483647, got a string"},
    {"size above int32", R"({"entries":[{"Size":2147483648}]})",
     "entries[0].Size: expected an integer from -2147483648 to 2147483647, got the number "
     "2147483648"},
    {"size below int32", R"({"entries":[{"Size":-2147483649}]})", "got the number -2147483649"},
    {"size beyond uint64", R"({"entries":[{"Size":99999999999999999999}]})", "entries[0].Size"},
    {"size as fraction", R"({"entries":[{"Size":1.5}]})", "got the number 1.5"},
    {"size in exponent form", R"({"entries":[{"Size":1e3}]})", "got the number 1e3"},
    {"negative crc", R"({"extras":[{"crc":-1}]})",
     "extras[0].crc: expected an integer from 0 to 4294967295, got the number -1"},
    {"crc above uint32", R"({"extras":[{"crc":4294967296}]})", "extras[0].crc"},
    {"name as number", R"({"entries":[{"RelativeName":1}]})",
     "entries[0].RelativeName: expected a string, got the number 1"},
    {"digest as object", R"({"entries":[{"MD5":{}}]})",
     "entries[0].MD5: expected a string, got an object"},
    {"boolean asset type", R"({"assetType":true})", "assetType: expected an integer"},
    {"description as array", R"({"description":[]})",
     "description: expected a string, got an array"},
    {"version as array", R"({"version":[1,2,3,4]})", "version: expected an object, got an array"},
    {"version as text", R"({"version":"1.2.3.4"})", "version: expected an object, got a string"},
    {"three numbers", R"({"version":{"m_Series":[1,2,3]}})",
     "version.m_Series: expected four numbers, got 3"},
    {"five numbers", R"({"version":{"m_Series":[1,2,3,4,5]}})",
     "version.m_Series[4]: expected four numbers, got more"},
    {"empty series", R"({"version":{"m_Series":[]}})", "expected four numbers, got 0"},
    {"series as object", R"({"version":{"m_Series":{}}})", "version.m_Series: expected an array"},
    {"text in series", R"({"version":{"m_Series":[1,2,"3",4]}})",
     "version.m_Series[2]: expected an integer from -2147483648 to 2147483647, got a string"},
    {"fraction in series", R"({"version":{"m_Series":[1,2,3,4.0]}})", "m_Series[3]"},
    {"array in series", R"({"version":{"m_Series":[1,[2],3,4]}})",
     "m_Series[1]: expected an integer"},
    {"series above int32", R"({"version":{"m_Series":[1,2,3,2147483648]}})", "m_Series[3]"},
    {"deep nesting", Nested(100000), "nested deeper than 32 levels"},
    {"just too deep", Nested(Quill::MAX_RECORD_DEPTH), "nested deeper than 32 levels"},
    {"huge text", std::string(Quill::MAX_RECORD_TEXT + 1, ' '), "longer than the limit"},
};

TEST(RecordText, MalformedManifestsRaiseAClearError) {
  for (const Malformed& c : kMalformedManifests) {
    try {
      SRCMain::FromText(c.text);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RecordTextError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
  // The deepest nesting allowed still reads: a limit, not a ban on unknown values.
  EXPECT_TRUE(SRCMain::FromText(Nested(Quill::MAX_RECORD_DEPTH - 1)));
}

TEST(RecordText, MalformedRevisionListsRaiseAClearError) {
  // Flags must be valid on their own and also agree with overCount: flags 1 and 2 fail at the
  // second item, whereas a count of 3 over flags 1 and 0 fails as a whole, because one item is
  // finished.
  const std::vector<Malformed> cases = {
      {"truncated", R"({"entries":[)", "parse error"},
      {"count as string", R"({"overCount":"1"})", "overCount: expected an integer"},
      {"items as object", R"({"entries":{"Name":"a"}})", "entries: expected an array"},
      {"flag as boolean", R"({"overCount":1,"entries":[{"Over":true}]})", "entries[0].Over"},
      {"crc negative", R"({"entries":[{"Crc":-5}]})", "entries[0].Crc"},
      {"flag out of 0 and 1", R"({"overCount":2,"entries":[{"Over":1},{"Over":2}]})",
       "entries[1].Over: expected 0 or 1, got 2"},
      {"count too high", R"({"overCount":3,"entries":[{"Over":1},{"Over":0}]})",
       "overCount: 3 does not match the 1 finished items"},
      {"count too low", R"({"overCount":0,"entries":[{"Over":1}]})", "does not match"},
      {"bad version", R"({"version":{"m_Series":[1,2]}})", "expected four numbers, got 2"},
  };
  for (const Malformed& c : cases) {
    try {
      SRCRevision::FromText(c.text);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RecordTextError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// Damaged copies of valid texts (bytes changed, dropped or repeated) either read or raise the
// error; nothing else escapes and nothing crashes.
TEST(RecordText, DamagedTextsReadOrRaiseTheError) {
  // The fixed seed and the generator's standardised output repeat the same damage on every run, so
  // a failure can be reproduced.
  std::mt19937 random(20240611);
  // Mostly characters with a meaning in JSON, including the backslash and the letters of true,
  // false and null, so that damage hits the grammar; 0xff never occurs in UTF-8.
  const std::string alphabet = "{}[]\",:0123456789-.eE \\ntrufalsn\xff";
  std::size_t read = 0;
  for (const std::string* original : {&kManifestText, &kRevisionText}) {
    for (int round = 0; round < 3000; ++round) {
      std::string text = *original;
      // One to four edits: round 0 makes one, round 3 makes four, round 4 starts again at one.
      for (int edit = 0; edit < 1 + round % 4; ++edit) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
          case 0:
            text[at] = alphabet[random() % alphabet.size()];
            break;
          case 1:
            // Erase and substr both cut their length at the end of the text, so a position near
            // the end needs no check.
            text.erase(at, 1 + random() % 8);
            break;
          default:
            text.insert(at, text.substr(at, 1 + random() % 16));
            break;
        }
        // An empty text would make the next edit take a remainder by zero, and would read as no
        // record instead of exercising the parser.
        if (text.empty()) text = "{";
      }
      try {
        const bool isManifest = original == &kManifestText;
        read += isManifest ? SRCMain::FromText(text).has_value()
                           : SRCRevision::FromText(text).has_value();
      } catch (const RecordTextError&) {
      }
    }
  }
  // Some damage leaves valid records (a changed digit, a repeated character inside a string).
  EXPECT_GT(read, 0u);
}

}  // namespace
