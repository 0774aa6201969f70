#pragma once
// Joins the layers once, before the first screen runs: the level map's
// factory and the levels of the level list, as the screens and the stages
// reach them through common/scene_links.h.
void wire_scenes();
