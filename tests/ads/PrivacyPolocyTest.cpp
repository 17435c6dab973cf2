// The privacy-policy button: the English picture and the English page.
#include "ads/PrivacyPolocy.h"

#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/system/System.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace adstest {
namespace {

// Builds a node with an image, a button and the policy component, and checks that one frame puts
// the English picture on the image and that a press opens the English page. A recorder replaces
// the system opener, so the page's address is caught as the last argument and no browser starts.
class PrivacyPolocyTest : public AdsFixture {};

TEST_F(PrivacyPolocyTest, ShowsTheEnglishPictureAndOpensTheEnglishPage) {
  std::vector<std::string> opened;
  ph::System::SetOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  ph::Node* node = ph::Node::Create("PrivacyButton");
  auto* image = node->AddComponent<ph::Image>();
  auto* button = node->AddComponent<ph::Button>();
  auto* privacy = node->AddComponent<PrivacyPolocy>();
  privacy->en_Spr = ph::Sprite::Create(std::make_shared<ph::Texture2D>(4, 4), {0, 0, 4, 4});
  world->Step();
  EXPECT_EQ(image->sprite, privacy->en_Spr);
  button->Press();
  EXPECT_EQ(opened, (std::vector<std::string>{PrivacyPolocy::privacyUrlEn}));
  // The opener is set globally, so the recorder, which refers to the local opened, is removed
  // before that vector goes away.
  ph::System::SetOpener({});
}

}  // namespace
}  // namespace adstest
