// A package that ships a manifest key: the remote manifest is used only with a signature that
// verifies, and every fetched file must match its MD5 text besides its CRC-32.
#include <array>

#include "core/io/zlib_inflate.h"
#include "support/signing_key.h"
#include "update/signature/manifest_signer.h"
#include "update_fixture.h"

namespace update_test {
namespace {

// A zlib stream that stores `plain` verbatim in one block.
std::string StoredZlib(const std::string& plain) {
  std::string out = "\x78\x01\x01";
  const auto length = static_cast<std::uint16_t>(plain.size());
  for (std::uint16_t half : {length, static_cast<std::uint16_t>(~length)}) {
    out += static_cast<char>(half & 0xff);
    out += static_cast<char>(half >> 8);
  }
  out += plain;
  const auto adler = static_cast<std::uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(plain.data()), plain.size()));
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((adler >> shift) & 0xff);
  return out;
}

// A valid zlib stream of other content ("evil" and some filler) whose CRC-32 is `crc`. The
// filler is six groups of bytes (v, 255-v, 255-v, v): any v keeps the zlib stream's own
// checksum, and the 48 bits of the six v's are chosen so that the CRC-32 comes out right
// (it is linear in the bits flipped, so Gaussian elimination finds them).
std::string CrcTwin(const std::string& evil, std::uint32_t crc) {
  constexpr int kGroups = 6;
  std::string plain = evil;
  for (int g = 0; g < kGroups; ++g) plain += std::string("\x00\xff\xff\x00", 4);
  const std::string base = StoredZlib(plain);
  const std::size_t first = base.size() - 4 - kGroups * 4;  // the filler's place in the stream
  const std::string zeros(base.size(), '\0');
  struct Column {
    std::uint32_t effect;
    std::uint64_t bits;  // which filler bits make it
  };
  std::vector<Column> columns;
  for (int g = 0; g < kGroups; ++g) {
    for (int k = 0; k < 8; ++k) {
      std::string flip = zeros;
      for (int i = 0; i < 4; ++i) flip[first + g * 4 + i] = static_cast<char>(1 << k);
      columns.push_back({Crc(flip) ^ Crc(zeros), std::uint64_t{1} << (g * 8 + k)});
    }
  }
  // Reduce to one column per leading bit, then combine them into the wanted difference.
  std::array<std::optional<Column>, 32> pivots;
  for (Column c : columns) {
    for (int bit = 31; bit >= 0 && c.effect; --bit) {
      if (!(c.effect >> bit & 1)) continue;
      if (!pivots[bit]) {
        pivots[bit] = c;
        break;
      }
      c.effect ^= pivots[bit]->effect;
      c.bits ^= pivots[bit]->bits;
    }
  }
  Column want{Crc(base) ^ crc, 0};
  for (int bit = 31; bit >= 0; --bit) {
    if (!(want.effect >> bit & 1)) continue;
    if (!pivots[bit]) throw std::runtime_error("the filler cannot reach this checksum");
    want.effect ^= pivots[bit]->effect;
    want.bits ^= pivots[bit]->bits;
  }
  std::string twin = base;
  for (int g = 0; g < kGroups; ++g)
    for (int i = 0; i < 4; ++i) twin[first + g * 4 + i] ^= static_cast<char>((want.bits >> (g * 8)) & 0xff);
  return twin;
}

std::string Inflate(const std::string& served) {
  std::string error;
  Bytes bytes(served.begin(), served.end());
  std::optional<Bytes> plain = Quill::InflateZlib(bytes, error);
  return plain ? std::string(plain->begin(), plain->end()) : "<not zlib: " + error + ">";
}

class SignedUpdateTest : public UpdateTest {
 protected:
  Quill::ManifestSigner signer = Signer();

  static Quill::ManifestSigner Signer() {
    std::string error;
    return *Quill::ManifestSigner::FromPem(quill::test::NewSigningKeyPem(), error);
  }
  void ShipKey() { package.Write("src.pub", signer.PublicPem()); }
  // As `quill pack` writes it: the MD5 text of the bytes as served.
  static SRCMain ServedManifest(const std::string& version, const std::map<std::string, Served>& files) {
    SRCMain m = Manifest(version, files);
    for (SRCEntry& e : m.entries) e.MD5 = FernMD5::From(Deflate(files.at(e.RelativeName).content), "x2");
    return m;
  }
  void ServeSignature(const std::string& signature) { server->ServeBody("/res/src.json.sig", signature); }
};

const std::map<std::string, Served> kFiles = {{"resources/a", {"first file"}}, {"resources/b", {"second file"}}};

TEST_F(SignedUpdateTest, OnlyAManifestWhoseSignatureVerifiesIsPlannedAndFetched) {
  const std::string text = ServedManifest("1.0.0.2", kFiles).ToText();
  SRCMain grown = ServedManifest("1.0.0.2", kFiles);
  grown.entries.push_back(EntryOf("resources/c", "slipped in"));
  struct Case {
    const char* name;
    std::string served;                    // the manifest the server gives
    std::optional<std::string> signature;  // none: the server has no signature
    const char* refusal;                   // empty when the manifest is used
  };
  const Case cases[] = {
      {"good", text, signer.Sign(text), ""},
      {"missing", text, std::nullopt, "the remote manifest is refused: no signature at"},
      {"wrong", text, signer.Sign(text + " "), "does not verify against the package's src.pub"},
      {"another key", text, Signer().Sign(text), "does not verify"},
      {"not a signature", text, "not sixty-four bytes", "does not verify"},
      {"manifest changed after signing", grown.ToText(), signer.Sign(text), "does not verify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Installed("1.0.0.1", {});
    ShipKey();
    Publish("1.0.0.2", kFiles, c.served);
    if (c.signature) ServeSignature(*c.signature);
    engine::LogCapture log;
    Outcome outcome = Check();
    EXPECT_EQ(outcome.total(), 1);
    if (*c.refusal) {
      EXPECT_EQ(outcome.fails, 1);
      EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.refusal));
      EXPECT_FALSE(SRCFixer::Remote);
      EXPECT_EQ(Hits("resources/a"), 0);
      continue;
    }
    ASSERT_EQ(outcome.needs, 1);
    EXPECT_EQ(server->requestCount("/res/src.json.sig"), 1u);
    for (const HttpRequest& r : server->requests())
      if (r.path == "/res/src.json.sig") EXPECT_EQ(r.Param("version"), "1.0.0.2");
    EXPECT_EQ(ReviseToEnd(), 1);
    EXPECT_FALSE(SRCFixer::downloadErrorHappen);
    for (const auto& [name, file] : kFiles) EXPECT_EQ(Local(name + ".ab"), file.content) << name;
    EXPECT_EQ(Local("src.json"), text);
    EXPECT_EQ(Local("version.txt"), "1.0.0.2");
  }
}

TEST_F(SignedUpdateTest, AnUnreachableSignatureIsAFailedAttemptRetriedLikeTheManifest) {
  Installed("1.0.0.1", {});
  ShipKey();
  const std::string text = ServedManifest("1.0.0.2", kFiles).ToText();
  Publish("1.0.0.2", kFiles, text);
  // The first two signature requests get no answer at all.
  auto asked = std::make_shared<std::atomic<int>>(0);
  server->Handle("GET", "/res/src.json.sig", [asked, signature = signer.Sign(text)](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, signature);
    if (++*asked <= 2) reply.truncateAt = 0;
    return reply;
  });
  engine::LogCapture log;
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needs, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_EQ(asked->load(), 3);
  EXPECT_EQ(server->requestCount("/res/src.json"), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "hotupdate_check___download_src_error : "), 2u);
}

TEST_F(SignedUpdateTest, WithoutOnFailARefusedManifestIsAskedForAgainAndNothingIsReported) {
  Installed("1.0.0.1", {});
  ShipKey();
  const std::string text = ServedManifest("1.0.0.2", kFiles).ToText();
  Publish("1.0.0.2", kFiles, text);
  ServeSignature(signer.Sign(text + " "));
  Outcome outcome = Check(false, 2);
  EXPECT_EQ(outcome.total(), 0);
  EXPECT_GE(server->requestCount("/res/src.json.sig"), 2u);
  EXPECT_FALSE(SRCFixer::Remote);
  // Once the server's signature is right, the same check goes on to its outcome.
  ServeSignature(signer.Sign(text));
  EXPECT_TRUE(Await([] { return SRCFixer::Remote.has_value(); }, 10));
}

TEST_F(SignedUpdateTest, APackageWithoutAKeyNeverAsksForASignatureNorChecksDigests) {
  Installed("1.0.0.1", {});
  // The fixture's MD5 texts are of the plain contents, not of what is served.
  Publish("1.0.0.2", kFiles);
  ASSERT_EQ(Check().needs, 1);
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_FALSE(SRCFixer::downloadErrorHappen);
  EXPECT_EQ(Local("resources/a.ab"), "first file");
  EXPECT_EQ(server->requestCount("/res/src.json.sig"), 0u);
}

TEST_F(SignedUpdateTest, ATamperedFileWithTheRightCrcIsRefusedByItsDigest) {
  const std::string content = "the real file";
  const std::uint32_t crc = Crc(Deflate(content));
  const std::string twin = CrcTwin("evil code", crc);
  ASSERT_EQ(Crc(twin), crc);
  ASSERT_NE(twin, Deflate(content));
  ASSERT_EQ(Inflate(twin).substr(0, 9), "evil code");
  for (bool keyShipped : {false, true}) {
    SCOPED_TRACE(keyShipped ? "key shipped" : "no key");
    ResetControllers();
    fs::remove_all(persistent.path() / "src");
    fs::remove(package.path() / "src.pub");
    Installed("1.0.0.1", {});
    const std::map<std::string, Served> files = {{"resources/a", {content, false, [twin](const HttpRequest& r, int) {
                                                   return quill::test::RangedReply(r, twin);
                                                 }}}};
    const std::string text = ServedManifest("1.0.0.2", files).ToText();
    Publish("1.0.0.2", files, text);
    if (keyShipped) {
      ShipKey();
      ServeSignature(signer.Sign(text));
    }
    ASSERT_EQ(Check().needs, 1);
    engine::LogCapture log;
    EXPECT_EQ(ReviseToEnd(), 1);
    EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "the downloaded file's crc not match!"));
    if (!keyShipped) {
      // The CRC-32 alone lets the other content in.
      EXPECT_EQ(Local("resources/a.ab"), Inflate(twin));
      continue;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "the downloaded file's md5 does not match the signed manifest: resources/a"), 4u);
    EXPECT_TRUE(SRCFixer::downloadErrorHappen);
    EXPECT_EQ(Local("resources/a.ab"), "<none>");
    EXPECT_EQ(Local("version.txt"), "1.0.0.1");
  }
}

TEST_F(SignedUpdateTest, AKeyFileThatIsNoKeyRefusesEveryManifest) {
  Installed("1.0.0.1", {});
  package.Write("src.pub", "-----BEGIN PUBLIC KEY-----\nnot base64 at all\n-----END PUBLIC KEY-----\n");
  const std::string text = ServedManifest("1.0.0.2", kFiles).ToText();
  Publish("1.0.0.2", kFiles, text);
  ServeSignature(signer.Sign(text));
  engine::LogCapture log;
  Outcome outcome = Check();
  EXPECT_EQ(outcome.fails, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the package's src.pub is not a key"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the remote manifest is refused"));
}

}  // namespace
}  // namespace update_test
