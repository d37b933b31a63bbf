// The handle object itself, where a test needs to reach inside it: the
// quality-name cache with a clock the test turns, against tagsim.
#include <gtest/gtest.h>

#include <string>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/api/api_handle.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {
class ApiTags : public ApiTest {};
}  // namespace

TEST_F(ApiTags, QualityNamesAreCachedForSixHundredSeconds) {
    // The handle object itself, with a clock the test turns.
    t_serveritem s = peer_.server();
    CQvtApi api({&s, 1}, false);
    int64_t now = 50000;
    api.tags().setClock([&] { return now; });
    ASSERT_EQ(api.connect(), 0);
    char text[80];
    int32_t size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "Bad value");
    EXPECT_EQ(size, 9);

    // The server's text changes; within 600 s the cached one is used.
    const std::string change = "@quality DCS1 1 Changed\n";
    ASSERT_EQ(api.tags().importTags(change.data(), change.size(), false), 0);
    now += 599;
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 1u);

    // A small buffer takes what fits; size 1 gives the empty text.
    size = 4;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "Bad");
    EXPECT_EQ(size, 3);
    size = 1;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(size, 0);

    // At 600 s the server is asked again; the entry is refreshed, its text kept.
    now += 1;
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 2u);
    EXPECT_STREQ(text, "Changed");  // this answer goes to the caller
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 2u);
    EXPECT_STREQ(text, "Bad value");  // the cache kept its first text

    // Tags without a database and bad arguments.
    size = sizeof text;
    EXPECT_EQ(api.tags().qualityName("NODB.TAG", 0, text, &size), E_QVTE_NODB);
    size = sizeof text;
    EXPECT_EQ(api.tags().qualityName("NO.SUCH.TAG", 0, text, &size), E_QVTE_NOTAG);
    size = 0;
    EXPECT_EQ(QVT_GetQualityName(handle_, "B1.RUN", 0, text, &size), E_APIE_MEMORY);
    size = sizeof text;
    EXPECT_EQ(QVTGetQualityName(handle_, "B1.RUN", 0, text, &size), 0);
    EXPECT_STREQ(text, "Normal");
}

