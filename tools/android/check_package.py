#!/usr/bin/env python3
"""The Android packaging check, as far as Debian's tools reach (no SDK platform, dexer or NDK):

1. compiles android/app's resources and links them with the manifest and the assets (the
   resources/ folder and the two DejaVu fonts, as Gradle's packResources lays them out) with aapt2
   against Debian's framework resources. An attribute that file does not know (it is Android 10's,
   API 29) is reported as a note and left out of this link only; any other link error fails;
2. checks the manifest for the permission each feature the code uses needs;
3. checks that the launcher icon and the round icon resolve on every API level from minSdk on;
4. packs a placeholder APK (manifest, resources and assets; no code or native libraries): zipalign,
   apksigner sign with a throwaway key made for this run, apksigner verify, zipalign -c;
5. compiles SwitchbackActivity with the JDK against small stand-ins of the three platform types it
   touches (there is no android.jar here) and checks which onTrimMemory levels reach onLowMemory.

    tools/android/check_package.py [--keep DIR]   (--keep leaves the APK and its parts in DIR)
"""
import argparse
import os
import re
import secrets
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
APP = os.path.join(ROOT, "android", "app")
MAIN = os.path.join(APP, "src", "main")
FRAMEWORK = "/usr/share/android-framework-res/framework-res.apk"
FONTS = "/usr/share/fonts/truetype/dejavu"
A = "{http://schemas.android.com/apk/res/android}"

# What the code uses, found by what it calls, and the permission that needs on a phone.
FEATURES = [
    (re.compile(r"\bSDL_Haptic(Open|RumblePlay)\b"), "android.permission.VIBRATE",
     "haptics: SDL's vibrate call throws SecurityException without it"),
    (re.compile(r"\bSDL_(OpenAudioDevice\([^)]*,\s*1\s*,|AUDIO_CAPTURE)"), "android.permission.RECORD_AUDIO",
     "audio capture"),
    (re.compile(r"\b(SDLNet_|curl_easy_|getaddrinfo\b|SDL_OpenURL\b)"), "android.permission.INTERNET",
     "network access"),
]
SOURCE_DIRS = ["app", "platform", "audio", "data", "levels", "play", "runner", "menus", "ads", "scenes"]


def fail(message):
    print("package check: " + message)
    sys.exit(1)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def gradle_settings():
    with open(os.path.join(APP, "build.gradle"), encoding="utf-8") as f:
        text = f.read()

    def one(pattern):
        m = re.search(pattern, text)
        if not m:
            fail("app/build.gradle has no %s" % pattern)
        return m.group(1)
    return {"package": one(r"applicationId\s+'([^']+)'"), "minSdk": int(one(r"minSdk\s+(\d+)")),
            "targetSdk": int(one(r"targetSdk\s+(\d+)")), "versionCode": one(r"versionCode\s+(\d+)"),
            "versionName": one(r"versionName\s+'([^']+)'")}


def merged_manifest(settings, drop):
    """The manifest as Gradle merges it: package, version and SDK levels from build.gradle."""
    with open(os.path.join(MAIN, "AndroidManifest.xml"), encoding="utf-8") as f:
        text = f.read()
    head = '<manifest xmlns:android="http://schemas.android.com/apk/res/android"'
    if head not in text:
        fail("AndroidManifest.xml does not open with %s" % head)
    text = text.replace(head, head + ' package="%s" android:versionCode="%s" android:versionName="%s"'
                        % (settings["package"], settings["versionCode"], settings["versionName"]), 1)
    for name in drop:
        text = re.sub(r'\s+android:%s="[^"]*"' % re.escape(name), "", text)
    return text


def framework_version():
    out = run(["dpkg-query", "-W", "-f=${Version}", "android-framework-res"]).stdout.strip()
    return out or "unknown"


def link(work, settings):
    """aapt2 compile and link; returns the APK and the attributes the framework lacks."""
    flat = os.path.join(work, "res.zip")
    out = run(["aapt2", "compile", "--dir", os.path.join(MAIN, "res"), "-o", flat])
    if out.returncode != 0:
        fail("aapt2 compile failed:\n" + out.stdout)
    assets = os.path.join(work, "assets")
    shutil.copytree(os.path.join(ROOT, "resources"), assets)
    os.makedirs(os.path.join(assets, "Fonts"), exist_ok=True)
    for font in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        shutil.copy(os.path.join(FONTS, font), os.path.join(assets, "Fonts", font))
    apk = os.path.join(work, "app-unsigned.apk")
    missing = []
    while True:
        manifest = os.path.join(work, "AndroidManifest.xml")
        with open(manifest, "w", encoding="utf-8") as f:
            f.write(merged_manifest(settings, missing))
        out = run(["aapt2", "link", "-o", apk, "-I", FRAMEWORK, "--manifest", manifest,
                   "--min-sdk-version", str(settings["minSdk"]),
                   "--target-sdk-version", str(settings["targetSdk"]), "-A", assets, flat])
        if out.returncode == 0:
            return apk, missing
        unknown = re.findall(r"error: attribute android:(\w+) not found", out.stdout)
        others = [l for l in out.stdout.splitlines()
                  if "error" in l and "not found" not in l and "failed processing manifest" not in l]
        if not unknown or others or set(unknown) & set(missing):
            fail("aapt2 link failed:\n" + out.stdout)
        missing += sorted(set(unknown))


def check_permissions():
    with open(os.path.join(MAIN, "AndroidManifest.xml"), encoding="utf-8") as f:
        root = ET.fromstring(f.read())
    declared = {e.get(A + "name") for e in root.findall("uses-permission")}
    needed = {}
    for d in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, d)):
            for n in names:
                if not n.endswith((".cpp", ".h")):
                    continue
                p = os.path.join(dirpath, n)
                with open(p, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for pattern, permission, why in FEATURES:
                    if pattern.search(text):
                        needed.setdefault(permission, (why, os.path.relpath(p, ROOT)))
    faults = 0
    for permission, (why, where) in sorted(needed.items()):
        if permission in declared:
            print("  permission %s: declared (%s, %s)" % (permission, why, where))
        else:
            print("package check: the manifest lacks %s (%s, used in %s)" % (permission, why, where))
            faults += 1
    return root, faults


def icon_configs(apk):
    """{resource name: [config, ...]} of the APK's mipmap and drawable resources."""
    out = run(["aapt", "dump", "--values", "resources", apk])
    if out.returncode != 0:
        fail("aapt dump resources failed:\n" + out.stdout)
    configs, current = {}, None
    for line in out.stdout.splitlines():
        m = re.match(r"\s+config (\S+):", line)
        if m:
            current = m.group(1)
            continue
        m = re.match(r"\s+resource 0x[0-9a-f]+ [\w.]+:(\w+/\w+): t=", line)
        if m and current:
            configs.setdefault(m.group(1), []).append(current)
    return configs


def config_api(config):
    m = re.search(r"-v(\d+)$", config)
    return int(m.group(1)) if m else 0


def check_icons(manifest_root, apk, settings):
    app = manifest_root.find("application")
    configs = icon_configs(apk)
    faults = 0
    for attr in ("icon", "roundIcon"):
        ref = app.get(A + attr)
        if not ref or not ref.startswith("@"):
            print("package check: the application has no android:%s" % attr)
            faults += 1
            continue
        name = ref[1:]
        have = configs.get(name, [])
        lowest = min((config_api(c) for c in have), default=None)
        if lowest is None or lowest > settings["minSdk"]:
            print("package check: android:%s (%s) has no picture for API %d (only %s)"
                  % (attr, ref, settings["minSdk"], ", ".join(have) or "none"))
            faults += 1
        else:
            print("  android:%s %s: API %d and up (%s)" % (attr, ref, settings["minSdk"], ", ".join(have)))
    out = run([sys.executable, os.path.join(ROOT, "tools", "android", "make_icons.py"), "--check"])
    if out.returncode != 0:
        print(out.stdout.rstrip())
        faults += 1
    return faults


def pack(work, apk, settings):
    aligned = os.path.join(work, "app-aligned.apk")
    signed = os.path.join(work, "app.apk")
    keystore = os.path.join(work, "throwaway.p12")
    env = dict(os.environ, SWITCHBACK_THROWAWAY_PASS=secrets.token_hex(16))
    steps = [
        ["zipalign", "-p", "-f", "4", apk, aligned],
        ["keytool", "-genkeypair", "-keystore", keystore, "-storetype", "PKCS12",
         "-storepass:env", "SWITCHBACK_THROWAWAY_PASS", "-keypass:env", "SWITCHBACK_THROWAWAY_PASS",
         "-alias", "throwaway", "-keyalg", "RSA", "-keysize", "2048", "-validity", "1",
         "-dname", "CN=Switchback throwaway check key"],
        ["apksigner", "sign", "--ks", keystore, "--ks-pass", "env:SWITCHBACK_THROWAWAY_PASS",
         "--min-sdk-version", str(settings["minSdk"]), "--out", signed, aligned],
        ["apksigner", "verify", "--min-sdk-version", str(settings["minSdk"]), "--verbose", signed],
        ["zipalign", "-c", "-p", "4", signed],
    ]
    for cmd in steps:
        out = run(cmd, env=env)
        if out.returncode != 0:
            fail("%s failed:\n%s" % (" ".join(cmd[:2]), out.stdout))
        if cmd[:2] == ["apksigner", "verify"]:
            schemes = re.findall(r"Verified using (v\S+) scheme.*: true", out.stdout)
            print("  signed and verified (schemes %s)" % ", ".join(schemes))
    return signed


# Stand-ins for the platform types SwitchbackActivity touches: just their shape, and the trim
# levels' documented values. The stand-in onLowMemory counts its calls.
STANDINS = {
    "android/content/ComponentCallbacks2.java": """package android.content;
public interface ComponentCallbacks2 {
    int TRIM_MEMORY_RUNNING_MODERATE = 5, TRIM_MEMORY_RUNNING_LOW = 10, TRIM_MEMORY_RUNNING_CRITICAL = 15,
        TRIM_MEMORY_UI_HIDDEN = 20, TRIM_MEMORY_BACKGROUND = 40, TRIM_MEMORY_MODERATE = 60,
        TRIM_MEMORY_COMPLETE = 80;
    void onTrimMemory(int level);
    void onLowMemory();
}
""",
    "android/app/Activity.java": """package android.app;
public class Activity implements android.content.ComponentCallbacks2 {
    public static int lowMemoryCalls;
    public void onTrimMemory(int level) {}
    public void onLowMemory() { ++lowMemoryCalls; }
}
""",
    "org/libsdl/app/SDLActivity.java": """package org.libsdl.app;
public class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() { return new String[0]; }
}
""",
    "com/quillmere/switchback/TrimCheck.java": """package com.quillmere.switchback;
public class TrimCheck {
    public static void main(String[] args) {
        SwitchbackActivity activity = new SwitchbackActivity();
        for (int level : new int[] {5, 10, 15, 20, 40, 60, 80}) {
            android.app.Activity.lowMemoryCalls = 0;
            activity.onTrimMemory(level);
            System.out.println(level + " " + android.app.Activity.lowMemoryCalls);
        }
        System.out.println("libraries " + String.join(",", activity.getLibraries()));
    }
}
""",
}
# Trim level -> onLowMemory calls: the critical ones only.
TRIM_EXPECTED = {5: 0, 10: 0, 15: 1, 20: 0, 40: 0, 60: 0, 80: 1}


def check_activity(work):
    src = os.path.join(work, "java")
    for rel, text in STANDINS.items():
        os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
        with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
            f.write(text)
    activity = os.path.join(MAIN, "java", "com", "quillmere", "switchback", "SwitchbackActivity.java")
    classes = os.path.join(work, "classes")
    out = run(["javac", "-Xlint:all", "-Xlint:-options", "-Werror", "--release", "8", "-d", classes,
               "-sourcepath", src, activity, os.path.join(src, "com/quillmere/switchback/TrimCheck.java")])
    if out.returncode != 0:
        fail("SwitchbackActivity does not compile:\n" + out.stdout)
    out = run(["java", "-cp", classes, "com.quillmere.switchback.TrimCheck"])
    if out.returncode != 0:
        fail("the trim check did not run:\n" + out.stdout)
    got = {}
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0].isdigit():
            got[int(parts[0])] = int(parts[1])
    if got != TRIM_EXPECTED:
        fail("onTrimMemory levels reaching onLowMemory: %s, want %s" % (got, TRIM_EXPECTED))
    print("  SwitchbackActivity compiles; onTrimMemory passes levels %s on to onLowMemory"
          % ", ".join(str(l) for l, n in sorted(TRIM_EXPECTED.items()) if n))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keep", help="leave the APK and its parts in this folder")
    args = ap.parse_args()
    subprocess.run([os.path.join(ROOT, "tools", "setup", "install-deps.sh"),
                    os.path.join(ROOT, "tools", "android", "packages.txt")], check=True)
    settings = gradle_settings()
    work = args.keep or tempfile.mkdtemp(prefix="switchback-apk-")
    if args.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        apk, missing = link(work, settings)
        for name in missing:
            print("note: the local framework resources (android-framework-res %s) lack android:%s; "
                  "it stays in the manifest (the SDK platform the APK is built with knows it) and "
                  "is left out of this link only" % (framework_version(), name))
        print("  linked manifest, resources and %d assets"
              % sum(len(f) for _, _, f in os.walk(os.path.join(work, "assets"))))
        manifest_root, faults = check_permissions()
        faults += check_icons(manifest_root, apk, settings)
        signed = pack(work, apk, settings)
        check_activity(work)
        if faults:
            fail("%d fault(s)" % faults)
        print("package check passed: %s, %d bytes" % (os.path.basename(signed), os.path.getsize(signed)))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
