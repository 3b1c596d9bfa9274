package com.stackyard.engine;

/**
 * The engine's player class on the Java side: it holds the activity the game runs in, as the
 * native side finds it through the static field {@code currentActivity}.
 *
 * <p>The activity is made when the class is first used, for the package named by the system
 * property {@code stackyard.package} (the engine passes its package identifier when it starts
 * the JVM).
 */
public final class GamePlayer {
  public static GameActivity currentActivity =
      new GameActivity(new GameApplication(System.getProperty("stackyard.package", "com.stackyard.game")));

  private GamePlayer() {}
}
