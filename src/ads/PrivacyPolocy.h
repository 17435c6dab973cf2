// A privacy-policy button (a Button, with the Image it shows, on its node): shows the English picture
// when the interface is not Chinese and opens the privacy page in the browser when clicked.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/render/Sprite.h"

class PrivacyPolocy : public ph::Component {
 public:
  std::shared_ptr<ph::Sprite> en_Spr;  // the button picture for interfaces other than Chinese

  // The two pages; configuration of the build (the English one is what this game opens).
  static inline std::string privacyUrlZh = "https://www.playhouse-games.example/privacy-zh.html";
  static inline std::string privacyUrlEn = "https://www.playhouse-games.example/privacy.html";

  void OpenPrivacy();

 protected:
  void Start() override;
};
