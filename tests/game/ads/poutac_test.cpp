/*
 * Drives the panel of rotating game adverts through whole scene starts in a simulated world,
 * checking what is on show, what is stored and what is logged. Each test builds a Panel on an
 * AdsWorld, lets game time pass with `run`, and reads the result from the entries' active flags,
 * the settings and the captured log. Settings belong to the AdsWorld, so a second Panel on the
 * same world behaves like a later visit, while a new AdsWorld begins with an empty store. Samples
 * are taken about 0.3 s past a multiple of the 6 s period, clear of the moment of switching.
 */
#include "ads/poutac.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "ads_fixture.h"
#include "app/scheme_handlers.h"

namespace pavouk {
namespace {

using ads_test::AdsWorld;

/// A panel with `n` inactive entries, started (made active) as its scene would.
struct Panel {
    // `ids` sets how many product identifiers are filled in; -1 gives one per entry, and a smaller
    // number makes the two lists disagree.
    Panel(AdsWorld& a, int n, int ids = -1, bool amazon = false) : a(a) {
        SceneObject& o = a.world->createObject("Poutac");
        o.setActive(false);
        for (int i = 0; i < n; ++i) {
            SceneObject& e = a.world->createObject(cat("Entry", i), &o);
            e.setActive(false);
            // Handles are kept instead of pointers because the panel may destroy itself during a
            // test, and a handle can still be asked about afterwards.
            entries.push_back(e.handle());
        }
        poutac = &o.addComponent<Poutac>();
        for (int i = 0; i < n; ++i) poutac->poutac.push_back(a.world->get(entries[i]));
        for (int i = 0; i < (ids < 0 ? n : ids); ++i) poutac->ID_hry.push_back(cat("org.example.game", i));
        poutac->amazon = amazon;
        handle = o.handle();
        // Activation comes last: the component then starts with its entries, identifiers and
        // `amazon` flag already in place.
        o.setActive(true);
    }
    /// The entry on show: its index, -1 for none, -2 for more than one (or the panel gone).
    int shown() const {
        // A panel that is gone or inactive gives -1 as well, so use alive() to tell a removed
        // panel from an empty one.
        if (!a.world->get(handle) || !a.world->get(handle)->activeSelf()) return -1;
        int at = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SceneObject* e = a.world->get(entries[i]);
            // The first active entry stores its index, and a second turns it into -2, which stays:
            // with entries 0 and 2 active, `at` goes -1, 0, -2.
            if (e && e->activeSelf()) at = at == -1 ? static_cast<int>(i) : -2;
        }
        return at;
    }
    bool alive() const { return a.world->get(handle) != nullptr; }
    // Does nothing to a panel that has already gone. The step carries the removal through before
    // the next panel is built.
    void leave() {
        if (SceneObject* o = a.world->get(handle)) a.world->destroy(*o);
        a.step();
    }
    AdsWorld& a;
    std::vector<ObjectHandle> entries;
    ObjectHandle handle;
    Poutac* poutac = nullptr;
};

TEST(PoutacTest, AFreshStoreShowsEntryZeroAndRotatesEverySixSeconds) {
    AdsWorld a;
    Panel p(a, 3);
    a.run(0.3f);
    std::vector<int> seen{p.shown()};
    for (int i = 0; i < 3; ++i) {
        a.run(6);
        seen.push_back(p.shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(a.settings->getInt("Update"), 1);
    EXPECT_EQ(a.settings->getInt("poutac"), 1);
}

// With three entries, a stay of 7 s includes one rotation, so entry 1 was up and the next start
// shows 2. After 13 s entry 2 was up and the next start wraps to 0.
TEST(PoutacTest, EachStartBeginsOneFurtherUnlessLeftWithinTheFirstSecond) {
    const struct {
        float stay;  // seconds the first start is up
        int next;    // entry the second start shows
    } cases[] = {{0.5f, 0}, {2, 1}, {7, 2}, {13, 0}};
    for (const auto& c : cases) {
        AdsWorld a;
        {
            Panel first(a, 3);
            a.run(c.stay);
            first.leave();
        }
        Panel second(a, 3);
        a.run(0.3f);
        EXPECT_EQ(second.shown(), c.next) << "stayed " << c.stay;
    }
}

TEST(PoutacTest, TheBackKeyRotatesAtOnce) {
    AdsWorld a;
    Panel p(a, 3);
    a.run(0.3f);
    // The tap is scripted for the coming frame, so the three steps below are enough for it to be
    // read and acted upon.
    a.script->at(a.input->frame() + 1).tapKey("escape");
    a.step(3);
    EXPECT_EQ(p.shown(), 1);
    a.run(5);  // the timer started again with the key
    EXPECT_EQ(p.shown(), 1);
    a.run(1.2f);
    EXPECT_EQ(p.shown(), 2);
}

TEST(PoutacTest, ATapOpensThePageRetiresTheEntryAndClosesThePanel) {
    AdsWorld a;
    Panel p(a, 3);
    a.run(6.3f);
    ASSERT_EQ(p.shown(), 1);
    p.poutac->Odkliknuto();
    EXPECT_EQ(a.settings->getInt("vypnout1"), 1);
    // The expected address follows the machine running the test: the same handler query decides
    // between the store scheme and the web page.
    const std::string page = hasSchemeHandler("market")
                                 ? "market://details?id=org.example.game1"
                                 : "https://store.example.org/details?id=org.example.game1";
    EXPECT_TRUE(a.captured.contains("APP: opening " + page));
    // The panel outlives the tap by a moment: it is still there after 0.5 s and gone by 1.1 s.
    a.run(0.5f);
    EXPECT_TRUE(p.alive());
    a.run(0.6f);
    EXPECT_FALSE(p.alive());  // closed, and gone for the rest of the scene

    // Four starts with three samples each take the rotation past the retired entry 1 from
    // different starting points.
    for (int start = 0; start < 4; ++start) {
        Panel again(a, 3);
        a.run(0.3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(again.shown(), 1) << "start " << start;
            EXPECT_GE(again.shown(), 0);
            a.run(6);
        }
        again.leave();
    }
}

/// Points the desktop's handler lists at a scratch folder for one scope.
class DesktopHandlers {
public:
    // The environment belongs to the whole process, so the old values are saved before being
    // overwritten. Only the `share` folder is created; `config` and `data` stay absent and cannot
    // add handlers of their own.
    explicit DesktopHandlers(const std::string& mimeinfo) {
        std::filesystem::create_directories(dir_ / "share" / "applications");
        std::ofstream(dir_ / "share" / "applications" / "mimeinfo.cache") << "[MIME Cache]\n" << mimeinfo;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (dir_ / "share").c_str(), 1);
    }
    ~DesktopHandlers() {
        // A variable that was not set before is removed again, since an empty value is not the
        // same as none.
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    testing::TempDir dir_{"pavouk-handlers"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A handler counts only if the list names an application: a missing key and a key with an empty
// list both lead to the web page.
TEST(PoutacTest, WithoutAStoreAppTheSamePageOpensOnTheWeb) {
    const struct {
        const char* mimeinfo;
        const char* page;
    } cases[] = {
        {"text/html=browser.desktop;\n", "https://store.example.org/details?id=org.example.game0"},
        {"x-scheme-handler/market=;\n", "https://store.example.org/details?id=org.example.game0"},
        {"x-scheme-handler/market=store.desktop;\n", "market://details?id=org.example.game0"},
    };
    for (const auto& c : cases) {
        // Made before the world and the panel, so that neither meets the real desktop's lists.
        DesktopHandlers handlers(c.mimeinfo);
        AdsWorld a;
        Panel p(a, 2);
        a.run(0.3f);
        EXPECT_EQ(p.poutac->storeAddress(0), c.page) << c.mimeinfo;
        // The flag outranks the handler list: even the case with a store application gives this
        // address.
        p.poutac->tizen = true;
        EXPECT_EQ(p.poutac->storeAddress(0), "https://tizen.example.org/apps/org.example.game0");
    }
}

TEST(PoutacTest, RetiredEntriesAreNeverShown) {
    AdsWorld a;
    {
        // One panel comes and goes before the keys are written by hand, so the panels under test
        // are not the first to use this store.
        Panel init(a, 3);
        init.leave();
    }
    a.settings->setInt("vypnout0", 1);
    a.settings->setInt("vypnout2", 1);
    for (int start = 0; start < 3; ++start) {
        Panel p(a, 3);
        a.run(0.3f);
        // With one entry left, each turn must come back to it: entry 1 is up at 0.3, 6.3, 12.3 and
        // 18.3 s.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.shown(), 1) << "start " << start << " turn " << i;
            a.run(6);
        }
        p.leave();
    }
    a.settings->setInt("vypnout1", 1);
    Panel none(a, 3);
    // Checked before any step: with all entries retired, activation alone must leave nothing on
    // show and log the message. The object itself may last until the next step.
    EXPECT_FALSE(none.alive() && none.shown() >= 0);
    EXPECT_TRUE(a.captured.contains("vypnuto"));
    a.step();
    EXPECT_FALSE(none.alive());
}

// Neither 20 s of waiting nor the back key shows an entry or writes a setting. A tap still retires
// entry 0, although none is on show.
TEST(PoutacTest, AnAmazonBuildDoesNothingUntilTapped) {
    AdsWorld a;
    Panel p(a, 3, -1, true);
    a.script->at(a.input->frame() + 5).tapKey("escape");
    a.run(20);
    EXPECT_EQ(p.shown(), -1);
    EXPECT_TRUE(a.settings->entries().empty());
    p.poutac->Odkliknuto();
    EXPECT_EQ(a.settings->getInt("vypnout0"), 1);
}

TEST(PoutacTest, BadContentAndStoredKeysAreLoggedAndOpenNothingUnsafe) {
    {
        AdsWorld a;
        Panel p(a, 3, 1);  // one identifier for three entries
        EXPECT_TRUE(a.captured.contains("3 entries but only 1 product identifiers"));
        a.run(6.3f);
        p.poutac->Odkliknuto();  // entry 1 has none
        EXPECT_TRUE(a.captured.contains("entry 1 has no product identifier"));
        EXPECT_FALSE(a.captured.contains("APP: opening"));
        // The entry is retired even though it had no page to open.
        EXPECT_EQ(a.settings->getInt("vypnout1"), 1);
    }
    {
        AdsWorld a;
        Panel p(a, 2);
        // The identifier is changed after the start, so the tap itself has to reject the `&`
        // before an address is opened.
        p.poutac->ID_hry[0] = "x&reboot";
        a.run(0.3f);
        p.poutac->Odkliknuto();
        EXPECT_TRUE(a.captured.contains("is not a store identifier"));
        EXPECT_FALSE(a.captured.contains("APP: opening"));
    }
    {
        AdsWorld a;
        {
            Panel init(a, 3);
            a.run(2);
            init.leave();
        }
        // Valid positions for three entries are 0 to 2; a stored 41 is logged and the panel begins
        // at entry 0.
        a.settings->setInt("index", 41);
        Panel p(a, 3);
        a.run(0.3f);
        EXPECT_EQ(p.shown(), 0);
        EXPECT_TRUE(a.captured.contains("outside the 3 entries"));
    }
}

}  // namespace
}  // namespace pavouk
