#pragma once
// The free-diamond corner of the main screen and the advert interface behind it. Builds (under
// the canvas) "UI/FreeDiamond" with its GetFreeCoin, and the top-level "AdsControl", which moves
// to the objects that outlive a scene change:
//   UI/FreeDiamond                      GetFreeCoin
//   UI/FreeDiamond/Gift                 today's gift (shown while it can be collected)
//   UI/FreeDiamond/Gift/Badge           the badge flagging the gift
//   UI/FreeDiamond/WatchAds             diamonds for an advert (shown once the gift is taken)
//   UI/FreeDiamond/WatchAds/Label       "+5" while adverts can still be watched
//   UI/FreeDiamond/WatchAds/Remaining   the cooldown, e.g. "59m59s", once the limit is reached
namespace platform {
class GameObject;
}
class GetFreeCoin;

GetFreeCoin* BuildFreeDiamonds(platform::GameObject& canvas);
