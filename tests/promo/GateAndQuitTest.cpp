// The parental gate before every promotion link, the quit watcher's panels, and the settings menu.
#include <gtest/gtest.h>

#include <set>

#include "PromoTestSupport.h"
#include "ads/UMPController.h"
#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "promo/CPNS.h"
#include "promo/QuitPanel.h"

namespace {

using namespace CPNS;
using promotest::PromoFixture;

// Builds small UI trees in code and drives the promotion screens through their buttons and the
// Escape key. Each fixture hangs a gate on the CPManager singleton. A guarded link shows that
// gate, the test answers it, and a link that gets through ends up in the `opened` list, which the
// tests read. The manager, the app table, the quit request and the log event are shared static
// state, so fixture destructors reset what their tests touched.
ph::Node* UiNode(const std::string& name, ph::Node* parent) {
  ph::Node* n = ph::Node::Create(name, parent);
  n->AddComponent<ph::RectTransform>();
  return n;
}
// The label must stay the button's first child, because Label() reads the text from child 0.
ph::Button* ButtonWithLabel(const std::string& name, ph::Node* parent) {
  ph::Node* b = UiNode(name, parent);
  b->AddComponent<ph::Image>();
  auto* button = b->AddComponent<ph::Button>();
  UiNode("label", b)->AddComponent<ph::Text>();
  return button;
}

// A gate like the content's: a question, an answer line, four answer buttons and a back button.
ParentVerify* MakeGate(ph::Node* parent) {
  // The children of `options` are created in answer order, so child j is the button for answer j
  // and answerIndex can be used to look it up. The root is switched off last, once the fields are
  // wired, so the gate starts closed and a test can tell that a link opened it.
  ph::Node* root = UiNode("ParentVerify", parent);
  auto* gate = root->AddComponent<ParentVerify>();
  ph::Node* q = UiNode("q", root);
  gate->qContainer = q;
  gate->qTxt = UiNode("qTxt", q)->AddComponent<ph::Text>();
  gate->answerTxt = UiNode("answer", q)->AddComponent<ph::Text>();
  ph::Node* options = UiNode("options", root);
  for (int i = 0; i < 4; ++i) ButtonWithLabel("o" + std::to_string(i), options);
  gate->options = options;
  gate->btnBack = ButtonWithLabel("back", root);
  root->SetActive(false);
  return gate;
}

std::string Label(ParentVerify* g, int j) { return g->options->GetChild(j)->GetChild(0)->GetComponent<ph::Text>()->text; }

class GateTest : public PromoFixture {
 protected:
  GateTest() {
    // A fixed seed makes the questions the same on every run, so checks on how varied they are
    // cannot fail by chance.
    ph::Random::InitState(7);
    canvas = UiNode("Canvas", nullptr);
    canvas->AddComponent<ph::Canvas>();
    CPManager* m = CPManager::Instance();
    // The gate has to be registered with the manager, since that is where guarded links look for
    // it.
    m->parentVerify = MakeGate(m->GetNode());
    gate = m->parentVerify.Get();
    world->StepFrames(1);
  }
  ~GateTest() override { CPNSData::Reset(); }
  // Gives an index that is not the right one: 0, or 1 when 0 is right. It reads the current
  // answerIndex, so call it again after each new question.
  int Wrong() const { return gate->answerIndex == 0 ? 1 : 0; }
  ph::Node* canvas;
  ParentVerify* gate;
};

TEST_F(GateTest, QuestionsAreSumsFrom40To79WithOneRightAnswerAmongDistinctValues) {
  std::set<std::string> questions;
  for (int round = 0; round < 300; ++round) {
    gate->Show([](bool) {});
    // Fatal asserts guard the ranges, so a bad question stops the test at once instead of
    // repeating the failure for 300 rounds.
    int a = gate->AddendA(), b = gate->AddendB(), sum = a + b;
    ASSERT_GE(sum, 40);
    ASSERT_LE(sum, 79);
    ASSERT_GE(a, 10);
    ASSERT_GE(b, 11);
    EXPECT_EQ(gate->qTxt->text, std::to_string(a) + " + " + std::to_string(b) + " = ");
    std::set<std::string> labels;
    int right = 0;
    for (int j = 0; j < 4; ++j) {
      labels.insert(Label(gate, j));
      right += Label(gate, j) == std::to_string(sum);
    }
    // Four different labels in the set mean no duplicates. With exactly one equal to the sum, the
    // other three must be wrong.
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(right, 1);
    EXPECT_EQ(Label(gate, gate->answerIndex), std::to_string(sum));
    questions.insert(gate->qTxt->text);
  }
  // The ranges leave plenty of room: the sum 40 alone can be split 20 ways, with the first number
  // from 10 to 29. Fewer than 101 different questions in 300 would mean poor variety.
  EXPECT_GT(questions.size(), 100u);
}

TEST_F(GateTest, GuardedLinkOpensOnlyAfterTheRightAnswer) {
  const std::string link = "market://details?id=org.example.oceanpals";
  OpenGuarded(link);
  ASSERT_TRUE(gate->GetNode()->ActiveSelf());
  EXPECT_TRUE(opened.empty());  // asked, not opened

  // A wrong answer opens nothing, blocks presses until the shake ends, then asks a new question.
  std::string first = gate->qTxt->text;
  int asked = gate->Questions();
  gate->Answer(Wrong());
  // The chosen wrong label stays on the answer line and the question is unchanged, so Wrong()
  // still names the same button.
  EXPECT_EQ(gate->answerTxt->text, Label(gate, Wrong()));
  gate->Answer(gate->answerIndex);  // too soon: ignored
  EXPECT_TRUE(opened.empty());
  // The two waits bracket the end of the block: still closed to answers at 1.4 seconds, with a new
  // question by 1.7.
  world->StepSeconds(1.4);
  EXPECT_EQ(gate->Questions(), asked);
  EXPECT_FALSE(gate->canCheck);
  world->StepSeconds(0.3);
  EXPECT_EQ(gate->Questions(), asked + 1);
  EXPECT_NE(gate->qTxt->text, first);
  EXPECT_TRUE(gate->answerTxt->text.empty());

  // The right answer (pressed as a click would) closes the gate and opens the store page.
  gate->options->GetChild(gate->answerIndex)->GetComponent<ph::Button>()->Press();
  EXPECT_FALSE(gate->GetNode()->ActiveSelf());
  ASSERT_EQ(opened.size(), 1u);
  // The market link is turned into a store web page that keeps the same id.
  EXPECT_EQ(opened[0], "https://store.example/apps?id=org.example.oceanpals");

  // Giving up opens nothing.
  OpenGuarded(link);
  gate->btnBack->Press();
  EXPECT_FALSE(gate->GetNode()->ActiveSelf());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GateTest, LinksTheSystemWouldNotOpenStayClosedEvenAfterTheGate) {
  // The first two have other schemes. The third has the accepted market scheme, but its id
  // contains a semicolon and a space.
  for (std::string link : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=a;rm -rf"}) {
    OpenGuarded(link);
    // Answering correctly every time means the check holds whether a link is dropped before the
    // gate appears or after it is passed.
    gate->Answer(gate->answerIndex);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(GateTest, WithoutAGateNoLinkOpens) {
  ph::Destroy(gate->GetNode());
  // Gives the destroyed gate a frame to go away before a link is tried.
  world->StepFrames(1);
  ph::Resources::SetRoot("/nonexistent");  // no gate template either
  ph::LogCapture log;
  OpenGuarded("market://details?id=org.example.oceanpals");
  // The root is static, so it is put back before the checks and later tests find their assets
  // again.
  ph::Resources::SetRoot(std::string(PLAYHOUSE_SOURCE_DIR) + "/assets");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("no parental gate"));
}

// ---- the quit watcher

class QuitTest : public PromoFixture {
 protected:
  QuitTest() {
    ph::Node* root = UiNode("QuitTime", nullptr);
    root->AddComponent<ph::Canvas>();
    watcher = root->AddComponent<QuitTime>();
    // Only one app is listed, and with an empty iOS column, while the panel shows three. That
    // leaves apps without a link for the download test.
    AppDetailsCtrl::Instances().Load("name,ios,android\r\n\"BakeryBunny\",\"\",\"market://details?id=org.example.bakerybunny\"\n");
    CPManager::Instance()->parentVerify = MakeGate(CPManager::Instance()->GetNode());
    world->StepFrames(1);
  }
  // This body runs before the base fixture is torn down, while the objects the resets may reach
  // still exist. A quit request left set would make the next test's checks that none was made
  // fail.
  ~QuitTest() override {
    AppDetailsCtrl::Reset();
    ph::System::ClearQuitRequest();
    CPNSData::Reset();
  }
  // The press and the release each get their own frame. Without the release, a second call would
  // not count as a new key press.
  void Escape() {
    ph::Input::InjectKey(ph::KeyCode::Escape, true);
    world->StepFrames(1);
    ph::Input::InjectKey(ph::KeyCode::Escape, false);
    world->StepFrames(1);
  }
  QuitTime* watcher;
};

TEST_F(QuitTest, EscapeOpensOnePanelAndSuccessivePanelsStepThroughTheApps) {
  std::vector<int> shown;
  // Four rounds over three apps, so the last one shows the index wrapping back to 0. The position
  // has to outlive the panel, because each round opens a new one.
  for (int round = 0; round < 4; ++round) {
    Escape();
    QuitPanel* panel = watcher->Panel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->appInfos.size(), 3u);  // the content template's three apps
    shown.push_back(panel->nowAppIndex);
    EXPECT_EQ(panel->infoImg->sprite, panel->appInfos[static_cast<size_t>(panel->nowAppIndex)].picture);
    // Escape again while it is open: no second panel, and never a quit.
    Escape();
    // The panel is the only child of the watcher's node, so a second panel would make the count 2.
    EXPECT_EQ(watcher->GetNode()->ChildCount(), 1);
    EXPECT_FALSE(ph::System::QuitRequested());
    // Long enough for the opening animation to finish, with the panel at full scale.
    world->StepSeconds(0.4);
    EXPECT_NEAR(panel->GetNode()->Find("panel")->LocalScale().x, 1.0f, 1e-3);
    panel->cancelBtn->Press();
    // Closing takes effect over a frame. Only once isShowPanel is false can the next Escape open
    // another panel.
    world->StepFrames(1);
    EXPECT_FALSE(watcher->isShowPanel);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_FALSE(ph::System::QuitRequested());
}

TEST_F(QuitTest, QuitNeedsTheQuitButtonAndDownloadGoesThroughTheGate) {
  Escape();
  QuitPanel* panel = watcher->Panel();
  ASSERT_TRUE(panel);
  panel->downloadBtn->Press();  // app 0 is in the table
  ParentVerify* gate = CPManager::Instance()->parentVerify.Get();
  ASSERT_TRUE(gate->GetNode()->ActiveSelf());
  gate->Answer(gate->answerIndex);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://store.example/apps?id=org.example.bakerybunny");
  // The gate closed after the right answer, so finding it still closed after this download press
  // shows that an app without a link never asks a question.
  panel->ShowQitPanel(1);  // an app missing from the table opens nothing
  panel->downloadBtn->Press();
  EXPECT_FALSE(gate->GetNode()->ActiveSelf());
  EXPECT_FALSE(ph::System::QuitRequested());
  panel->quitBtn->Press();
  EXPECT_TRUE(ph::System::QuitRequested());
}

TEST(AppDetailsTest, TableReadsQuotedColumnsAndSkipsBrokenLines) {
  AppDetailsCtrl t;
  // Columns are matched by header name, not position. The quoted row loses its quotes, the blank
  // line is skipped, the row without an iOS field is kept, and "short" is dropped because it has
  // no name field. Both kinds of line ending are mixed in.
  t.Load("android,name,ios\r\n\"market://a\",\"A\",\"itms://a\"\r\n\r\nmarket://b,B\nshort\n");
  ASSERT_EQ(t.allAppDetails.size(), 2u);
  EXPECT_EQ(t.GetNowPlatformLink("A"), "market://a");
  EXPECT_EQ(t.GetAppDetail("A")->link_ios, "itms://a");
  EXPECT_EQ(t.GetNowPlatformLink("B"), "market://b");
  EXPECT_FALSE(t.GetAppDetail("short"));
  EXPECT_FALSE(t.GetAppDetail("C"));
}

// ---- settings

class SettingsTest : public PromoFixture {
 protected:
  SettingsTest() {
    ph::Node* canvas = UiNode("Canvas", nullptr);
    canvas->AddComponent<ph::Canvas>();
    ph::Node* root = UiNode("Setting", canvas);
    settings = root->AddComponent<SettingUI>();
    settings->btnSetting = ButtonWithLabel("btnSetting", root);
    ph::Node* menu = UiNode("menu", root);
    settings->menuObj = menu;
    settings->btnContact = ButtonWithLabel("btnContact", menu);
    settings->btnPrivacy = ButtonWithLabel("btnPrivacy", menu);
    settings->btnOption = ButtonWithLabel("btnOption", menu);
    // The menu starts closed, so the first press of the settings button opens it.
    menu->SetActive(false);
    CPManager::Instance()->parentVerify = MakeGate(CPManager::Instance()->GetNode());
    // The listener captures `this` while the event is static, so it must not be called once the
    // fixture is gone. The destructor body resets CPNSData before `events` is destroyed.
    CPNSData::OnLogEvent.AddListener([this](const std::string& e) { events.push_back(e); });
    world->StepFrames(1);
  }
  ~SettingsTest() override {
    CPNSData::Reset();
    TeskFMK::AdModule::UMPController::ResetForTests();
  }
  SettingUI* settings;
  std::vector<std::string> events;
};

TEST_F(SettingsTest, PrivacyOptionsEntryFollowsTheConsentRequirement) {
  for (bool required : {false, true}) {
    SCOPED_TRACE(required);
    // Set before the menu opens, because the option entry is shown or hidden to match at that
    // point.
    TeskFMK::AdModule::UMPController::Instance().SetPrivacyOptionRequired(required);
    settings->btnSetting->Press();
    ASSERT_TRUE(settings->menuObj->ActiveSelf());
    EXPECT_EQ(settings->btnOption->GetNode()->ActiveSelf(), required);
    settings->btnSetting->Press();
    EXPECT_FALSE(settings->menuObj->ActiveSelf());
  }
  // Closing the menu is logged as well as opening it: two presses in each of two rounds.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], "设置按钮的点击次数");
}

TEST_F(SettingsTest, PrivacyPageAndContactAreBehindTheGateAndThePage) {
  settings->btnSetting->Press();
  settings->btnPrivacy->Press();
  EXPECT_TRUE(opened.empty());
  ParentVerify* gate = CPManager::Instance()->parentVerify.Get();
  gate->Answer(gate->answerIndex);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://privacy.playhouse.example/privacy/wexa-privacy.html#app=Playhouse");
  settings->btnContact->Press();
  // The fixture never sets contactView, so pressing the button must supply it. No gate stands in
  // front of it, and the events below show one entry per press and none for the answer.
  ASSERT_TRUE(settings->contactView.Get());
  EXPECT_TRUE(settings->contactView->ActiveSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"设置按钮的点击次数", "隐私政策按钮的点击次数", "联系我们按钮的点击次数"}));
}

TEST_F(SettingsTest, ChangeDirectionKeepsEntriesUpright) {
  settings->ChangeDirection(ExpandDirection::Left);
  EXPECT_NEAR(settings->menuObj->LocalEulerAngles().z, 270, 1e-3);
  float z = settings->btnPrivacy->GetNode()->Rotation().EulerAngles().z;
  // The entry turns against the menu so that its world angle is upright. That angle may read as
  // just above 0 or just below 360, and taking the smaller distance accepts both.
  EXPECT_LT(std::min(z, 360 - z), 1e-2);
}

}  // namespace
