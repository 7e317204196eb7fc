/*
 * Lets play/Scene.cpp call DataRelative, which data/Relative.cpp defines through PlayRelative.
 */
#pragma once
int DataRelative();
