// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/album_protocol.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/service_hosts.h"
#include "support/test_http_client.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

// Inputs and expected values pass through the same UTF-8 to GBK conversion, so each comparison
// sees the encoding the protocol functions work in on both sides.
Text gbk_of(std::string_view utf8) { return utf8_to_gbk(utf8); }

// Distinct host names, so an address built from the wrong host cannot pass for the right one.
class AlbumProtocol : public ::testing::Test {
 protected:
  // Every address built in these tests comes from these hosts, handed over together with the
  // shared test HTTP client.
  void SetUp() override {
    ServiceHosts hosts;
    hosts.web_host = "w.example";
    hosts.cover_host = "c.example";
    hosts.alternate_cover_host = "ac.example";
    hosts.image_host = "p.example";
    hosts.alternate_image_host = "a.example";
    set_service_hosts(hosts, test::http_client());
  }
  // Default-constructed hosts are put back so that no later test, in this suite or another, builds
  // addresses from the hosts above.
  void TearDown() override { set_service_hosts(ServiceHosts{}, test::http_client()); }
};

// account_utf8 is compared even for refused inputs, where it must be empty, so a refusal that
// leaves a partial account behind also fails.
struct InputCase {
  const char* input_utf8;
  bool accepted;
  const char* account_utf8;
};

// Lets gtest name a failing parameter by its input text instead of dumping the struct's bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << '"' << c.input_utf8 << '"'; }

class OwnerAccountFromInput : public AlbumProtocol,
                              public ::testing::WithParamInterface<InputCase> {};

TEST_P(OwnerAccountFromInput, TakesTheAccountOrRefuses) {
  const InputCase& c = GetParam();
  const OwnerAccount owner = owner_account_from_input(gbk_of(c.input_utf8));
  EXPECT_EQ(owner.accepted, c.accepted) << c.input_utf8;
  EXPECT_EQ(owner.account, gbk_of(c.account_utf8)) << c.input_utf8;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OwnerAccountFromInput,
    ::testing::Values(
        // sub-domain form
        InputCase{"http://abc.w.example/", true, "abc"},
        InputCase{"http://abc.w.example", true, "abc"},
        InputCase{"abc.w.example", true, ""},  // no scheme: the start marker is missing
        // path form
        InputCase{"http://w.example/abc", true, "abc"},
        InputCase{"http://w.example/abc/#m=0&p=1", true, "abc"},
        InputCase{"http://w.example/春游者/", true, "春游者"},
        InputCase{"http://w.example", true, "http://w.example"},  // nothing follows the host
        InputCase{"http://w.example/", true, ""},
        // blanks, ASCII and full-width, go before any rule applies
        InputCase{"  http://w.example/abc  ", true, "abc"},
        InputCase{"\u3000http://w.example/abc\u3000 ", true, "abc"},
        // refused
        InputCase{"abc", false, ""}, InputCase{"", false, ""}, InputCase{"   ", false, ""},
        InputCase{"\u3000", false, ""}, InputCase{"http://other.example/abc", false, ""},
        InputCase{"HTTP://W.EXAMPLE/abc", false, ""},  // compared with regard to case
        InputCase{"w.example/abc", false, ""}));

// owner_home_page does not reject an empty account: "" still yields the "/#m=0&p=1" tail, giving
// the doubled slash after the host.
TEST_F(AlbumProtocol, PageAddressesAreJoinedFromTheWebHost) {
  EXPECT_EQ(service_home_page(), "http://w.example/");
  EXPECT_EQ(owner_home_page("abc"), "http://w.example/abc/#m=0&p=1");
  EXPECT_EQ(owner_home_page(""), "http://w.example//#m=0&p=1");
  EXPECT_EQ(album_page_address("abc", "123"), "http://w.example/abc/#m=1&aid=123&p=1");
}

// The two forms differ in more than their path segment: the catalogue form types the id as
// "number:" and param3 as "string:", the download form the other way round, and only the catalogue
// form puts a value in param2.
TEST_F(AlbumProtocol, BothGetAlbumDataFormsCarryTheIdWithTheirOwnFixedValues) {
  EXPECT_EQ(album_data_call_catalogue("123"),
            "http://w.example/photo/qelvannu/dwr/call/plaincall/AlbumBean.getAlbumData.dwr"
            "?callCount=1&scriptSessionId=%24%7BscriptSessionId%7D187&c0-scriptName=AlbumBean"
            "&c0-methodName=getAlbumData&c0-id=0&c0-param0=number%3A123&c0-param1=string%3A"
            "&c0-param2=string%3Afromblog&c0-param3=string%3A24881696&c0-param4=boolean%3Afalse"
            "&batchId=530377");
  EXPECT_EQ(album_data_call_download("123"),
            "http://w.example/photo/mop4481/dwr/call/plaincall/AlbumBean.getAlbumData.dwr"
            "?callCount=1&scriptSessionId=%24%7BscriptSessionId%7D187&c0-scriptName=AlbumBean"
            "&c0-methodName=getAlbumData&c0-id=0&c0-param0=string%3A123&c0-param1=string%3A"
            "&c0-param2=string%3A&c0-param3=number%3A24881696&c0-param4=boolean%3Afalse"
            "&batchId=530377");
}

// The address is the text between the first "albumUrl : '" and the next single quote; a later
// second marker is never reached.
TEST_F(AlbumProtocol, AlbumListAddressIsCutFromTheHomePage) {
  EXPECT_EQ(album_list_address("var p = {albumUrl : 'x/y.js', n : 1};"), "x/y.js");
  EXPECT_EQ(album_list_address("a albumUrl : 'http://s.example/l.js' b albumUrl : 'z.js'"),
            "http://s.example/l.js");
  // The marker is matched as one exact string, spaces included, so a compact "albumUrl:'" is not
  // found at all.
  EXPECT_EQ(album_list_address("albumUrl:'x/y.js'"), "");    // the blanks belong to the marker
  EXPECT_EQ(album_list_address("AlbumUrl : 'x/y.js'"), "");  // with regard to case
  EXPECT_EQ(album_list_address("albumUrl : 'x/y.js"), "");   // no closing quote
  EXPECT_EQ(album_list_address(""), "");
}

// Only id, name, count, lurl and purl are kept; s, t, dmt and desc are read past. An empty purl
// still makes a record, its data_address left empty.
TEST_F(AlbumProtocol, AlbumRecordsComeOutInOrderWithTheirFiveFields) {
  const Text script = gbk_of(
      "var g_albums = [{id:101,name:'春游',s:0,count:12,t:'1',lurl:'a/b/c.jpg',"
      "dmt:1300000000,purl:'s1.example/list/101.js'},"
      "{id:102,name:'家人 合影',s:1,count:0,t:'',lurl:'7/cover.jpg',dmt:1,desc:'',"
      "purl:''},\n"
      "{ID:103,NAME:'旅行',S:2,COUNT:3,T:'x',LURL:'9/d/e.png',DMT:2,PURL:'s2.example/103.js'}];");
  // Records must come back in the order they appear in the script, which the index checks below
  // rely on.
  const std::vector<AlbumRecord> records = read_album_records(script);
  ASSERT_EQ(records.size(), 3u);

  EXPECT_EQ(records[0].id, "101");
  EXPECT_EQ(records[0].name, gbk_of("春游"));
  EXPECT_EQ(records[0].count, "12");
  // Worked case: "a/b/c.jpg" loses everything up to and including its first "/", leaving
  // "b/c.jpg"; "7/cover.jpg" becomes "cover.jpg".
  EXPECT_EQ(records[0].cover_path, "b/c.jpg");  // lurl after its first "/"
  EXPECT_EQ(records[0].data_address, "s1.example/list/101.js");

  EXPECT_EQ(records[1].id, "102");
  EXPECT_EQ(records[1].name, gbk_of("家人 合影"));
  EXPECT_EQ(records[1].count, "0");
  EXPECT_EQ(records[1].cover_path, "cover.jpg");
  EXPECT_EQ(records[1].data_address, "");  // withheld

  // The pattern is matched without regard to case.
  EXPECT_EQ(records[2].id, "103");
  EXPECT_EQ(records[2].name, gbk_of("旅行"));
  EXPECT_EQ(records[2].cover_path, "d/e.png");
  EXPECT_EQ(records[2].data_address, "s2.example/103.js");
}

// Text that is no album script at all, such as an HTML error page, gives an empty list rather than
// a failure.
TEST_F(AlbumProtocol, TextWithoutRecordsGivesNone) {
  EXPECT_TRUE(read_album_records("").empty());
  EXPECT_TRUE(read_album_records("<html>404 Not Found</html>").empty());
  // A record cut off before its purl is no record.
  EXPECT_TRUE(read_album_records("{id:1,name:'a',s:0,count:1,t:'',lurl:'a/b',dmt:1}").empty());
}

// Lists as a hostile or careless service may send them: the names read, and how many entries
// no album could be read from.
struct AlbumListCase {
  // Shown by PrintTo and used as the generated test name, so it must be a valid identifier.
  const char* title;
  const char* script;                   // UTF-8
  std::vector<std::string> names;       // UTF-8, in order
  // How many entries were seen but gave no record; entries that did are not counted here.
  int unreadable;
};

void PrintTo(const AlbumListCase& c, std::ostream* out) { *out << c.title; }

class AlbumListEntries : public ::testing::TestWithParam<AlbumListCase> {};

TEST_P(AlbumListEntries, EveryEntryIsReadOrCounted) {
  // Starting at -1 proves the function writes the count even when it is 0.
  int unreadable = -1;
  const std::vector<AlbumRecord> records = read_album_records(gbk_of(GetParam().script), &unreadable);
  std::vector<std::string> names;
  // Names are turned back into UTF-8 to be compared with the UTF-8 expectations.
  for (const AlbumRecord& record : records) names.push_back(gbk_to_utf8(record.name));
  EXPECT_EQ(names, GetParam().names);
  EXPECT_EQ(unreadable, GetParam().unreadable);
}

// Line breaks inside a quoted name are kept as they are, "{id: 7}" inside a name starts no second
// record, and an entry without purl between two good ones is counted once while both neighbours,
// "a" and "c", are still read.
INSTANTIATE_TEST_SUITE_P(
    Lists, AlbumListEntries,
    ::testing::Values(
        AlbumListCase{"Whole",
                      "var g_albums = [\n{id:1,name:'春游',s:0,count:1,t:'0',lurl:'8/a',dmt:1,"
                      "purl:'h/1.js'},\n{ID:2,NAME:'家人',S:0,COUNT:1,T:'0',LURL:'8/b',DMT:1,"
                      "PURL:''}\n];\n",
                      {"春游", "家人"}, 0},
        AlbumListCase{"NameWithLineBreaks",
                      "var g_albums = [\n{id:1,name:'春\n游',s:0,count:1,t:'0',lurl:'8/a',dmt:1,"
                      "purl:'h/1.js'},\n{id:2,name:'家\r\n人',s:0,count:1,t:'0',lurl:'8/b',"
                      "dmt:1,purl:''}\n];\n",
                      {"春\n游", "家\r\n人"}, 0},
        AlbumListCase{"NameHoldingWhatLooksLikeAnEntry",
                      "[{id:1,name:'{id: 7}',s:0,count:1,t:'0',lurl:'8/a',dmt:1,purl:''}];",
                      {"{id: 7}"}, 0},
        AlbumListCase{"EntryWithoutPurlBetweenTwo",
                      "var g_albums = [\n{id:1,name:'a',s:0,count:1,t:'0',lurl:'8/a',dmt:1,"
                      "purl:''},\n{id:2,name:'b',s:0,count:1,t:'0',lurl:'8/b',dmt:1},\n"
                      "{ id:3,name:'c',s:0,count:1,t:'0',lurl:'8/c',dmt:1,purl:''}\n];\n",
                      {"a", "c"}, 1},
        AlbumListCase{"LastEntryWithoutPurl",
                      "[{id:1,name:'a',s:0,count:1,t:'0',lurl:'8/a',dmt:1,purl:''},\n"
                      "{id:2,name:'b',s:0,count:1}];",
                      {"a"}, 1},
        // Without its count the first entry runs on into the second: one record read of two.
        AlbumListCase{"EntryRunningIntoTheNext",
                      "[{id:1,name:'a',s:0,t:'0',lurl:'8/a',dmt:1,purl:''},"
                      "{id:2,name:'b',s:0,count:1,t:'0',lurl:'8/b',dmt:1,purl:''}];",
                      {"a"}, 1}),
    [](const auto& info) { return std::string(info.param.title); });

// The wrapper carries batch '530377', the same batchId both call addresses send; a reply tagged
// with any other batch is refused.
TEST_F(AlbumProtocol, DataAddressIsCutFromTheCallbackWrapper) {
  const Text answer =
      "//#DWR-INSERT\r\n//#DWR-REPLY\r\n"
      "dwr.engine._remoteHandleCallback('530377','0',\"h/p.js\");\r\n";
  EXPECT_EQ(data_address_from_catalogue_answer(answer), "h/p.js");
  EXPECT_EQ(data_address_from_download_answer(answer), "h/p.js");

  // The catalogue form reads its marker with regard to case, the download form without.
  const Text capitals = "DWR.ENGINE._REMOTEHANDLECALLBACK('530377','0',\"h/p.js\");";
  // Upper-case marker: the catalogue reader finds nothing, while the download reader ignores case
  // and still extracts "h/p.js".
  EXPECT_EQ(data_address_from_catalogue_answer(capitals), "");
  EXPECT_EQ(data_address_from_download_answer(capitals), "h/p.js");

  // Error answers, a wrapper of another batch, and nothing at all keep the album closed.
  for (const Text& closed :
       {Text("dwr.engine._remoteHandleException('530377','0',{message:\"denied\"});"),
        Text("dwr.engine._remoteHandleCallback('1','0',\"h/p.js\");"),
        Text("dwr.engine._remoteHandleCallback('530377','0',null);"), Text()}) {
    // An exception reply, another batch's reply, a null address and empty text all give an empty
    // address from both readers.
    EXPECT_EQ(data_address_from_catalogue_answer(closed), "") << closed;
    EXPECT_EQ(data_address_from_download_answer(closed), "") << closed;
  }
}

TEST_F(AlbumProtocol, CoverAddressesUseTheCoverHostsAndRewriteEveryOccurrence) {
  EXPECT_EQ(cover_address("b/c.jpg"), "http://c.example/b/c.jpg");
  EXPECT_EQ(alternate_cover_address("http://c.example/b/c.jpg"), "http://ac.example/b/c.jpg");
  // Every occurrence is swapped, including one inside the path, not just the first.
  EXPECT_EQ(alternate_cover_address("http://c.example/c.example/x.jpg"),
            "http://ac.example/ac.example/x.jpg");
  // The swap is case-sensitive: an upper-case host is left untouched.
  EXPECT_EQ(alternate_cover_address("http://C.EXAMPLE/x.jpg"), "http://C.EXAMPLE/x.jpg");
}

// One ourl per photo object, in order, an empty ourl kept as an empty entry so positions stay
// aligned.
TEST_F(AlbumProtocol, PhotoEntriesOfAlbumDataWithChineseText) {
  const Text data = gbk_of(
      "var photos=[{id:1,desc:'春游',ourl:'3/photo/a/1.jpg',},"
      "{id:2,desc:'合影',ourl:'',},{id:3,desc:'合影',ourl:'4/photo/a/3.jpg',}]");
  EXPECT_EQ(photo_entries(data), (std::vector<Text>{"3/photo/a/1.jpg", "", "4/photo/a/3.jpg"}));
}

// A photo's description and size in pixels, from its own object in the album data, wherever
// the service writes them beside the address; one per entry, blank entries included.
TEST_F(AlbumProtocol, PhotoFactsPairWithTheEntries) {
  // Missing w, h or desc read as 0, 0 and empty; the second case shows a doubled quote, a comma
  // and braces kept inside desc, an unknown raw key ignored, and w:-3 read as 0.
  const struct {
    const char* data;
    std::vector<PhotoFacts> facts;
  } cases[] = {
      {"var photos=[{id:1,desc:'春游',ourl:'3/photo/a/1.jpg',w:640,h:480},"
       "{id:2,desc:'合影',ourl:'',},{id:3,ourl:'4/photo/a/3.jpg',}]",
       {{gbk_of("春游"), 640, 480}, {gbk_of("合影"), 0, 0}, {"", 0, 0}}},
      {"[{id:1,ourl:'3/photo/a/1.jpg',desc:'demo 第1张',w:96,h:64},"
       "{id:2,ourl:'3/photo/a/2.jpg',desc:'it''s, {odd}',raw:5,w:-3}]",
       {{gbk_of("demo 第1张"), 96, 64}, {gbk_of("it''s, {odd}"), 0, 0}}},
      {"no photos here", {}},
  };
  for (const auto& c : cases) {
    const Text data = gbk_of(c.data);
    const std::vector<PhotoFacts> facts = photo_facts(data);
    // Facts must line up one for one with photo_entries, so that index at pairs a description and
    // size with its address.
    ASSERT_EQ(facts.size(), photo_entries(data).size()) << c.data;
    ASSERT_EQ(facts.size(), c.facts.size()) << c.data;
    for (std::size_t at = 0; at < facts.size(); ++at) {
      EXPECT_EQ(facts[at].description, c.facts[at].description) << c.data << " #" << at;
      EXPECT_EQ(facts[at].width, c.facts[at].width) << c.data << " #" << at;
      EXPECT_EQ(facts[at].height, c.facts[at].height) << c.data << " #" << at;
    }
  }
}

TEST_F(AlbumProtocol, PhotoAddressesFromAnEntry) {
  EXPECT_EQ(photo_path("7/a/b.jpg"), "/a/b.jpg");
  EXPECT_EQ(photo_path(""), "");
  EXPECT_EQ(photo_address("/a/b.jpg"), "http://p.example//a/b.jpg");
  EXPECT_EQ(alternate_photo_address("/a/b.jpg"), "http://a.example/a/b.jpg");
  EXPECT_EQ(album_data_document_address("h/p.js"), "http://h/p.js");
}

}  // namespace
}  // namespace tamberlo
