/*
 * Supplies the constant DataMacro returns once SCENE_HEADER has been expanded.
 */
#pragma once
inline int PlayMacro() { return 2; }
