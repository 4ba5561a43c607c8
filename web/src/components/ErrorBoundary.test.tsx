import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n, initI18n } from '../i18n';
import { ErrorBoundary } from './ErrorBoundary';

let broken = true;
function Fragile() {
  if (broken) throw new Error('render failed');
  return <p>tool content</p>;
}

beforeAll(() => {
  initI18n();
});
afterEach(() => {
  vi.restoreAllMocks();
  void i18n.changeLanguage('en');
});

describe('ErrorBoundary', () => {
  it('shows its panel, logs the error, and renders the children again on "Try again"', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    broken = true;
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeTruthy();
    expect(screen.getByText('Please reload the app to continue.')).toBeTruthy();
    expect(logged.mock.calls.some((call) => call[0] === 'ErrorBoundary caught:' && call[1] instanceof Error)).toBe(true);

    broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText('tool content')).toBeTruthy();
  });

  it('looks its texts up in the current language', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    broken = true;
    await i18n.changeLanguage('de');
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('button', { name: 'Erneut versuchen' })).toBeTruthy();
  });
});
