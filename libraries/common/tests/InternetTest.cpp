/*
 * Checks how Internet opens mail links and web addresses, what it tells the user when it can't,
 * and how it dials and hangs up. The fixture swaps the prompter, the URL opener and the browser
 * check for its own before a test and puts the earlier ones back afterwards. A call to
 * LaunchWebPageOrEmail therefore ends either in the list of opened URLs or in the list of prompts,
 * and the tests compare both. The dial-up tests don't use the fixture; they watch return codes,
 * signals and the number of open connections.
 */
#include "CommonTestSupport.h"
#include "DialUp.h"
#include "Internet.h"
#include "Prompter.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Captures what would be opened and what the user would be told.
class InternetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture keeps its own pointer of the concrete type, because asked() reads the
        // recorded prompts through it while the code under test sees the base interface.
        m_prompter = std::make_shared<zx::ScriptedPrompter>();
        m_previousPrompter = zx::SetPrompter(m_prompter);
        // The lambda captures the fixture, so it must not stay installed once the fixture is gone;
        // TearDown sees to that. It records the URL before answering, so a failed opening still
        // shows up in the list.
        m_previousOpener = Internet::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return openSucceeds;
        });
        m_previousCheck = Internet::SetBrowserCheck([this] { return browserInstalled; });
    }
    void TearDown() override
    {
        Internet::SetUrlOpener(m_previousOpener);
        Internet::SetBrowserCheck(m_previousCheck);
        zx::SetPrompter(m_previousPrompter);
    }
    const QList<zx::ScriptedPrompter::Asked>& asked() const { return m_prompter->asked; }

    QList<QUrl> opened;
    // Both switches are read when the hooks are called, not when they are installed, so a test can
    // flip them between two launches.
    bool openSucceeds = true;
    bool browserInstalled = true;

private:
    std::shared_ptr<zx::ScriptedPrompter> m_prompter;
    std::shared_ptr<zx::Prompter> m_previousPrompter;
    Internet::UrlOpener m_previousOpener;
    Internet::BrowserCheck m_previousCheck;
};

}  // namespace

TEST_F(InternetTest, OpensMailtoLinksWithEncodedParts)
{
    struct Case { QString address, subject, body, link; };
    // An empty subject or body leaves its parameter out, and whichever comes first takes the "?".
    // In the fourth case "&" becomes %26 and the line break %0A, so "Bcc:" stays part of the
    // subject. In the last, "?" and "&" in the address are encoded too, so the address can't bring
    // parameters of its own.
    const Case cases[] = {
        {"jo@example.com", "Hi", "Dear Jo", "mailto:jo@example.com?Subject=Hi&Body=Dear%20Jo"},
        {"jo@example.com", "", "Dear Jo", "mailto:jo@example.com?Body=Dear%20Jo"},
        {"jo@example.com", "", "", "mailto:jo@example.com"},
        {"jo@example.com", "Fleas & ticks\nBcc: all@example.com", "",
         "mailto:jo@example.com?Subject=Fleas%20%26%20ticks%0ABcc%3A%20all%40example.com"},
        {"jo@example.com?cc=boss@example.com&body=x", "", "",
         "mailto:jo@example.com%3Fcc%3Dboss@example.com%26body%3Dx"},
    };
    Internet net;
    for (const auto& t : cases) {
        opened.clear();
        net.LaunchWebPageOrEmail("Quorvel", nullptr, true, t.address, t.subject, t.body);
        // This must be an ASSERT: the lines below index the list and would run past its end if
        // nothing had been opened.
        ASSERT_EQ(opened.size(), 1) << t.address.toStdString();
        // The fully encoded form is compared because the default toString shows some escapes, such
        // as %20, decoded.
        EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), t.link);
        EXPECT_EQ(opened[0].scheme(), "mailto");
    }
    EXPECT_TRUE(asked().isEmpty());
}

TEST_F(InternetTest, SubjectAndBodyComeBackWhole)
{
    const QString subject = "Fleas & ticks\r\nBcc: all@example.com";
    const QString body = "a&b=c?d\nline two\r\nline three #4 100%";
    Internet net;
    net.LaunchWebPageOrEmail("Quorvel", nullptr, true, "jo@example.com", subject, body);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), "jo@example.com");
    // Parsing the link back shows what a receiver would get. The subject returns unchanged, while
    // the lone line feed in the body returns as "\r\n"; the pair already there isn't doubled.
    const QUrlQuery query(opened[0]);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first, "Subject");
    EXPECT_EQ(items[0].second, subject);
    EXPECT_EQ(items[1].first, "Body");
    EXPECT_EQ(items[1].second, "a&b=c?d\r\nline two\r\nline three #4 100%");
    // An unencoded "#" would end the query and start a fragment, cutting the body off at "#4".
    EXPECT_FALSE(opened[0].hasFragment());
}

TEST_F(InternetTest, OpensOnlyWebAddresses)
{
    struct Case { QString address; QString url; };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"  http://example.com  ", "http://example.com"},
        {"file:///bin/sh", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"mailto:jo@example.com", ""},
        {"", ""},
    };
    Internet net;
    for (const auto& t : cases) {
        opened.clear();
        // Prompts pile up over the whole loop, unlike the opened list, so each case compares
        // against the count taken just before its call.
        const int before = asked().size();
        net.LaunchWebPageOrEmail("Quorvel", nullptr, false, t.address);
        if (t.url.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << t.address.toStdString();
            ASSERT_EQ(asked().size(), before + 1) << t.address.toStdString();
            EXPECT_EQ(asked().last().text, "Unable to open Web Page.");
        } else {
            ASSERT_EQ(opened.size(), 1) << t.address.toStdString();
            EXPECT_EQ(opened[0].toString(), t.url);
            EXPECT_EQ(asked().size(), before);
        }
    }
}

TEST_F(InternetTest, TellsTheUserWhenNothingCanOpenIt)
{
    Internet net;
    // With no browser the opener isn't called at all, even for an email, and the first argument of
    // the call becomes the title of the prompt.
    browserInstalled = false;
    net.LaunchWebPageOrEmail("Quorvel Support", nullptr, true, "jo@example.com", "Hi");
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0].text, "Could not find associated Internet Browser.");
    EXPECT_EQ(asked()[0].title, "Quorvel Support");
    EXPECT_EQ(asked()[0].style, zx::mb::OKOnly | zx::mb::Exclamation);

    browserInstalled = true;
    // Now the opener is reached and reports failure: one URL is recorded, and a second prompt
    // joins the first.
    openSucceeds = false;
    net.LaunchWebPageOrEmail("Quorvel", nullptr, false, "www.example.com");
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(asked().size(), 2);
    EXPECT_EQ(asked()[1].text, "Unable to open Web Page.");
    EXPECT_EQ(asked()[1].title, "Quorvel");
}

TEST(InternetDialUp, DialsAndHangsUpItsOwnConnection)
{
    Internet net;
    QSignalSpy made(&net, &Internet::ConnectionMade);
    QSignalSpy closed(&net, &Internet::ConnectionClosed);
    EXPECT_EQ(net.HangUp(), -1);  // holds none
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(net.Connected());

    // The list starts with an entry to show that ListDUNs clears what the caller passed in rather
    // than adding to it.
    QStringList entries = {"left over"};
    net.ListDUNs(entries);
    EXPECT_TRUE(entries.isEmpty());

    // Counts are taken relative to this starting value, since connections can outlive the object
    // that dialled them and a test below leaves one up.
    const int open = dialup::OpenConnections();
    EXPECT_EQ(net.StartDUN(nullptr, "Office"), 0);
    EXPECT_EQ(made.count(), 1);
    EXPECT_EQ(dialup::OpenConnections(), open + 1);
    EXPECT_EQ(net.StartDUN(nullptr, "Office"), -1);  // already holds an active one: no dial
    EXPECT_EQ(made.count(), 1);
    EXPECT_EQ(dialup::OpenConnections(), open + 1);
    EXPECT_EQ(net.HangUp(), 0);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(dialup::OpenConnections(), open);
    EXPECT_EQ(net.HangUp(), -1);
}

TEST(InternetDialUp, HangsUpWhenReleasedOnlyWhenAsked)
{
    // The inner blocks matter: the destructor of net runs at their closing brace, and the count is
    // read after it. The first object was told to hang up on release, the second keeps the
    // default, which is off.
    const int open = dialup::OpenConnections();
    {
        Internet net;
        EXPECT_FALSE(net.DisconnectOnTerminate());
        net.DisconnectOnTerminate(true);
        EXPECT_TRUE(net.DisconnectOnTerminate());
        ASSERT_EQ(net.StartDUN(nullptr, "Office"), 0);
        EXPECT_EQ(dialup::OpenConnections(), open + 1);
    }
    EXPECT_EQ(dialup::OpenConnections(), open);
    {
        Internet net;
        ASSERT_EQ(net.StartDUN(nullptr, "Office"), 0);
    }
    EXPECT_EQ(dialup::OpenConnections(), open + 1);  // the connection stays up
}
