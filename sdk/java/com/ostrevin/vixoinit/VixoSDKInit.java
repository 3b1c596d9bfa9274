package com.ostrevin.vixoinit;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in for the publisher's reporting SDK, with the static members the game calls.
 *
 * <p>It behaves like a small reporting client: the app and its credentials are set through the
 * static fields, {@code InitVixoSDK} takes them, and a message is built between {@code
 * CreateMsg} and {@code CompleteMsg}; a message that was posted with {@code PostMsg} is kept in
 * the list of posted messages when it is completed. Misuse throws, as a client library would:
 * fields without an open message, posting before the SDK is initialised, initialising without
 * the application.
 *
 * <p>Every call is recorded in order with its Java argument types, so the native side (tests,
 * the simulator's report) can read back exactly what reached Java. The record never holds the
 * key or the secret: they show as "***" when set.
 */
public final class VixoSDKInit {
  public static Object appIn;
  public static long AppId;
  public static String AppKey = "";
  public static String AppSecret = "";

  private static final List<String> calls = new ArrayList<>();
  private static final List<String> posted = new ArrayList<>();
  private static String region = "";
  private static boolean initialised;
  private static String initState = "null";
  private static Message open;

  private static final class Message {
    final List<String> fields = new ArrayList<>();
    String eventId;
    String subId;
  }

  private VixoSDKInit() {}

  public static synchronized void SetDefaultRegion() {
    record("SetDefaultRegion");
    region = "default";
  }

  public static synchronized void InitVixoSDK() {
    record("InitVixoSDK");
    if (appIn == null) throw new IllegalStateException("InitVixoSDK: appIn is not set");
    initialised = true;
    initState = "{\"appIn\":" + quote(String.valueOf(appIn)) + ",\"appId\":" + AppId + ",\"appKey\":"
        + quote(mask(AppKey)) + ",\"appSecret\":" + quote(mask(AppSecret)) + ",\"region\":" + quote(region) + "}";
  }

  public static synchronized void CreateMsg() {
    record("CreateMsg");
    open = new Message();
  }

  public static synchronized void SetMsg(String key, String value) {
    record("SetMsg", arg("String", quote(key)), arg("String", quote(value)));
    field(key, "String", quote(value));
  }

  public static synchronized void SetMsgInt(String key, int value) {
    record("SetMsgInt", arg("String", quote(key)), arg("int", Integer.toString(value)));
    field(key, "int", Integer.toString(value));
  }

  public static synchronized void SetMsgInt(String key, long value) {
    record("SetMsgInt", arg("String", quote(key)), arg("long", Long.toString(value)));
    field(key, "long", Long.toString(value));
  }

  public static synchronized void PostMsg(String eventId, String subId) {
    record("PostMsg", arg("String", quote(eventId)), arg("String", quote(subId)));
    Message m = requireOpen("PostMsg");
    if (!initialised) throw new IllegalStateException("PostMsg: the SDK is not initialised");
    m.eventId = eventId;
    m.subId = subId;
  }

  public static synchronized void CompleteMsg() {
    record("CompleteMsg");
    Message m = requireOpen("CompleteMsg");
    open = null;
    // A message that was never posted is dropped, as the client drops an abandoned draft.
    if (m.eventId == null) return;
    posted.add("{\"eventId\":" + quote(m.eventId) + ",\"subId\":" + quote(m.subId) + ",\"fields\":["
        + String.join(",", m.fields) + "]}");
  }

  /** The record as JSON: the state taken at initialisation, every call, every posted message. */
  public static synchronized String recordJson() {
    return "{\"initialised\":" + initialised + ",\"init\":" + initState + ",\"calls\":["
        + String.join(",", calls) + "],\"messages\":[" + String.join(",", posted) + "]}";
  }

  /** Forgets every call, message and setting (tests run several games in one JVM). */
  public static synchronized void resetRecord() {
    calls.clear();
    posted.clear();
    region = "";
    initialised = false;
    initState = "null";
    open = null;
    appIn = null;
    AppId = 0;
    AppKey = "";
    AppSecret = "";
  }

  private static Message requireOpen(String method) {
    if (open == null) throw new IllegalStateException(method + ": no open message (CreateMsg first)");
    return open;
  }

  private static void field(String key, String type, String jsonValue) {
    Message m = requireOpen("SetMsg");
    if (key == null || key.isEmpty()) throw new IllegalArgumentException("a message field needs a key");
    m.fields.add("{\"key\":" + quote(key) + ",\"type\":\"" + type + "\",\"value\":" + jsonValue + "}");
  }

  private static void record(String method, String... args) {
    calls.add("{\"method\":\"" + method + "\",\"args\":[" + String.join(",", args) + "]}");
  }

  private static String arg(String type, String jsonValue) {
    return "{\"type\":\"" + type + "\",\"value\":" + jsonValue + "}";
  }

  private static String mask(String credential) {
    return credential == null || credential.isEmpty() ? "" : "***";
  }

  private static String quote(String s) {
    if (s == null) return "null";
    StringBuilder b = new StringBuilder(s.length() + 2).append('"');
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      switch (c) {
        case '"': b.append("\\\""); break;
        case '\\': b.append("\\\\"); break;
        case '\n': b.append("\\n"); break;
        case '\r': b.append("\\r"); break;
        case '\t': b.append("\\t"); break;
        default:
          if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
          else b.append(c);
      }
    }
    return b.append('"').toString();
  }
}
