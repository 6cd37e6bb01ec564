#pragma once
// The pictures of the boost, barrier and offline screens, added to the sprite registry the first
// time one of them is built:
//   "icon_bolt"      the income boost's lightning bolt
//   "icon_video"     a screen with a play mark (watch an advert)
//   "icon_clock"     a clock face (durations)
//   "barrier_wall"   the barrier: bricks between hazard bands
//   "boost_frame"    tintable outline of a pill, the glow of a running bought boost
//   "boost_item_2", "boost_item_3", "boost_item_5", "boost_item_10"   boost item icons by multiplier
void RegisterRewardSprites();
