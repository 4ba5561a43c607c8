// Local storage can be missing, disabled or full; every access goes through these two so a
// failure gives the caller's default and never reaches the user.

export function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Ignored: the choice still applies for this session.
  }
}
