package com.stackyard.engine;

/** The activity the game runs in; it belongs to one application. */
public final class GameActivity {
  private final GameApplication application;

  public GameActivity(GameApplication application) {
    this.application = application;
  }

  public GameApplication getApplication() {
    return application;
  }

  @Override
  public String toString() {
    return "GameActivity{" + application.getPackageName() + "}";
  }
}
