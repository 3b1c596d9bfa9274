package com.stackyard.engine;

/** The installed application: its text form names the package, as the reports log it. */
public final class GameApplication {
  private final String packageName;

  public GameApplication(String packageName) {
    if (packageName == null || packageName.isEmpty())
      throw new IllegalArgumentException("an application needs a package name");
    this.packageName = packageName;
  }

  public String getPackageName() {
    return packageName;
  }

  @Override
  public String toString() {
    return "GameApplication{" + packageName + "}";
  }
}
