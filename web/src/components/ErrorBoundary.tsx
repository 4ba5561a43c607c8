import { Component, type ErrorInfo, type ReactNode } from 'react';
import { i18n } from '../i18n';

interface ErrorBoundaryState {
  caught: boolean;
}

/** Replaces a tool that throws while rendering; the rest of the page keeps working. */
export class ErrorBoundary extends Component<{ children: ReactNode }, ErrorBoundaryState> {
  state: ErrorBoundaryState = { caught: false };

  static getDerivedStateFromError(): ErrorBoundaryState {
    return { caught: true };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('ErrorBoundary caught:', error, info.componentStack);
  }

  render(): ReactNode {
    if (!this.state.caught) return this.props.children;
    // Looked up at render time, so the panel follows the current language.
    const t = i18n.t.bind(i18n);
    return (
      <div role="alert" className="flex flex-col items-center text-center" style={{ padding: '48px 24px', gap: 8 }}>
        <p style={{ fontSize: 14, fontWeight: 500, color: 'var(--color-error)' }}>{t('error.somethingWrong')}</p>
        <p style={{ fontSize: 12, color: 'var(--color-text-secondary)' }}>{t('error.reloadApp')}</p>
        <button
          type="button"
          className="btn-toolbar"
          onClick={() => this.setState({ caught: false })}
          style={{
            marginTop: 8,
            background: 'var(--color-surface)',
            color: 'var(--color-text)',
            border: '1px solid var(--color-border)',
            borderRadius: 8,
            padding: '6px 14px',
            fontSize: 12,
          }}
        >
          {t('error.tryAgain')}
        </button>
      </div>
    );
  }
}
