/*
 * Shares one static reference, so the last MainCamera to awake wins.
 */
#include "boot/main_camera.h"

void MainCamera::Awake() { mainCamera = GetComponent<engine::Camera>(); }
